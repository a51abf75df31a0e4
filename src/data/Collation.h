#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

struct sqlite3;

// Name order of the whole program: case-insensitive, accent-aware, one fixed
// locale rule so that an index built on one machine stays valid on another.
// Lists that sort names themselves use the same comparison, so their order
// and the database's agree.
int compareNames(QStringView a, QStringView b);
// The same on UTF-8, as the database compares the names it stores.
int compareNames(QByteArrayView a, QByteArrayView b);

// The text the name order reads in a stored name: well-formed UTF-8 as it
// is, a byte-order mark included, and any other bytes as the database reads
// them (see collateNames). Matching a name in memory reads it through here,
// so that a match and the database's order agree for every byte string.
QString storedNameText(QByteArrayView utf8);
// A stored name, read so, compared with a text as the name order compares
// them. The text may end in U+FFFF, which sorts after every character (the
// database itself reads a stored U+FFFF as U+FFFD).
int compareNames(QByteArrayView stored, QStringView text);

// A row held in memory, to be put in the database's name order.
struct NamedRow
{
    QStringView name;
    bool nameIsNull; // SQL NULL, which comes before any text
    qint64 id;
};

// The positions of the rows in the order of "ORDER BY name COLLATE
// NOCASE_UNICODE, id". Each name's sort key is made once, so that many rows
// cost far fewer calls of the collator than comparing them pair by pair.
std::vector<std::size_t> nameOrder(const std::vector<NamedRow> &rows);

// Registers the collation NOCASE_UNICODE and replaces like() (two and three
// arguments) with a Unicode case-insensitive version. Returns an SQLite code.
int registerTextFunctions(sqlite3 *db);

// Matches text against a LIKE pattern the way the database does: '%' any run,
// '_' one character, case ignored, escape (when not null) makes the next
// character literal.
bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());
