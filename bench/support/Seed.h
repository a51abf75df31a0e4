#pragma once

#include <QString>

// Test books for the benchmarks, the same for the same seed.

// Copies the freshly built supplied database into 'folder'; returns the copy's path.
QString copySuppliedDatabase(const QString &folder);

// Adds 'groups' shared groups and 'contacts' contacts spread over them, in one
// transaction: names with accents and mixed case, phones, addresses, e-mail,
// birthdays and notes of about 200 characters.
void seedDatabase(const QString &path, int contacts, int groups, unsigned seed);

// A whole program folder for a benchmark: the seeded database, the program's
// default pictures and a config.ini naming the database; the shared state is
// reset to that folder with no connection open. Returns the database's path.
// With ZEMBRA_BENCH_BOOKS naming a folder, seeded books are kept there and
// copied from there by later runs.
QString makeSeededProgramFolder(const QString &folder, int contacts, int groups, unsigned seed);
