#pragma once

#include <span>
#include <string_view>

// One command of the database: its name, its SQL and, for each "?" in order,
// the kind of value the caller passes as text:
//   'T' text, stored as given
//   'I' whole number (IDs, owners, twips, colours, rights), checked and stored as a number
//   'D' date, converted to yyyy-MM-dd
//   'H' time of day, converted to HH:mm
struct Command
{
    const char *name;
    const char *sql;
    const char *params;
};

std::span<const Command> commandTable();
const Command *findCommand(std::string_view name); // nullptr when there is none
