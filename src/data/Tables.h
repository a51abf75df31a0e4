#pragma once

#include <initializer_list>

// The tables of the program's database and the columns its commands read or
// write. Opening a database checks them all, so a book that lacks one is
// refused at once instead of failing at the first command that needs it.
struct TableColumns
{
    const char *table;
    std::initializer_list<const char *> columns;
};

extern const std::initializer_list<TableColumns> kProgramTables;
