#pragma once

#include <QStringView>

class QCollator;
struct sqlite3;

// Name order of the whole program: case-insensitive, accent-aware, one fixed
// locale rule so that an index built on one machine stays valid on another.
// Lists that sort names themselves use the same collator, so their order and
// the database's agree.
const QCollator &nameCollator();
int compareNames(QStringView a, QStringView b);

// Registers the collation NOCASE_UNICODE and replaces like() (two and three
// arguments) with a Unicode case-insensitive version. Returns an SQLite code.
int registerTextFunctions(sqlite3 *db);

// Matches text against a LIKE pattern the way the database does: '%' any run,
// '_' one character, case ignored, escape (when not null) makes the next
// character literal.
bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());
