#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The quick search of the contact list: the first row whose name begins with
// a typed text, letter case ignored (accents are not: "má" finds Mário, not
// Mario). It needs nothing built per list: the list is in the database's name
// order, in which every name that begins with a text lies in one run, between
// the text itself and the text followed by U+FFFF (which sorts after every
// character). Two binary searches find the run, and a walk over it finds the
// first name that really begins with the text. Names are read as the list
// keeps them, in UTF-8, and both compared and matched as the database reads
// them (storedNameText), broken UTF-8 included, so a name that matches is
// always in the run.
namespace QuickSearch {

// The UTF-8 name of a row, valid until the next call.
using NameOfRow = std::function<QByteArrayView(int row)>;

// The first row whose name begins with 'typed' (an empty text: row 0); -1 when
// none does, when the list is empty, or when 'typed' holds a broken bar
// U+00A6, which never matches. The rows must be in the order of compareNames.
int firstMatch(QStringView typed, int rows, const NameOfRow &nameOfRow);

// A name's first four UTF-16 units upper-cased, packed in one integer (0 past
// the name's end). With the keys of all rows kept beside the list, the walk
// over a run reads one integer a row instead of the name: a run can hold most
// of the book (every A for a typed Á), since accents sort apart only after
// the letters.
quint64 keyOf(QStringView name);
quint64 keyOf(QByteArrayView utf8Name); // the key of the name as the database reads it
using Keys = std::vector<quint64>;

// The same search with the rows' keys (keyOf of each row's name, as many as
// rows; keys of another length are not used).
int firstMatch(QStringView typed, int rows, const NameOfRow &nameOfRow, const Keys &keys);

// The letter that upper-cases like 'upper' but sorts apart from it (the
// dotless i for I), or a null QChar: a typed text is looked for in both
// spellings at such a letter.
QChar sortsApartFrom(QChar upper);

} // namespace QuickSearch
