#pragma once

#include <QString>

// Test books for the benchmarks, the same for the same seed.

// Copies the freshly built supplied database into 'folder'; returns the copy's path.
QString copySuppliedDatabase(const QString &folder);

// Adds 'groups' shared groups and 'contacts' contacts spread over them, in one
// transaction: names with accents and mixed case, phones, addresses, e-mail,
// birthdays and notes of about 200 characters.
void seedDatabase(const QString &path, int contacts, int groups, unsigned seed);
