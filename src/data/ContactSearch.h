#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <functional>

// The searches of the search window. Text fields are matched by the database
// as a substring of the stored text, the typed text taken literally ("%" and
// "_" are characters); number fields on their digits alone, so a number typed
// with blanks, dashes or brackets finds it stored in any other notation.
// Every search keeps only the contacts that have a place in the list the hits
// are shown in, and gives them in that list's order.
namespace ContactSearch {

enum class Mode { Nome, Telefone, Fax, Telemovel, Email, Website, Morada, Obs };

bool isNumberMode(Mode mode);

// The contact's row in the list the hits are shown in; -1 when it is not there.
using Place = std::function<int(qint64 id)>;

// IDs of the contacts whose field holds the typed text (an empty text matches
// every contact with the field filled). A number mode finds nothing.
QVector<qint64> findText(Mode mode, const QString &typed, const Place &place);

// The numbers of a number search, reduced to their digits, one row per
// contact. Kept in one block, since a search may hold a row for every contact.
class PhoneTable
{
  public:
    int size() const { return int(m_ids.size()); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qint64 id(int row) const { return m_ids[row]; }
    // The row's numbers, each followed by '|'.
    QByteArrayView numbers(int row) const;

    void reserve(int rows, int digits);
    void append(qint64 id, QByteArrayView numbers);
    qsizetype digitCount() const { return m_digits.size(); }
    void clear();

    // The first row from 'start' on with a number that contains the digits
    // (no digits at all match every row); -1 when there is none.
    int scan(int start, QByteArrayView digits) const;

  private:
    QVector<qint64> m_ids;
    QVector<int> m_ends; // where each row's numbers end in m_digits
    QByteArray m_digits;
};

// The numbers of the mode of every listed contact with a number that contains
// the digits (no digits: every listed contact), in the list's order:
// telephone 1 and 2; fax; mobile 1, 2 and 3. A text mode gives no rows.
PhoneTable phoneTable(Mode mode, QByteArrayView digits, const Place &place);

// The digits of the text, in their order; every other character dropped.
QByteArray digitsOf(QStringView text);

} // namespace ContactSearch
