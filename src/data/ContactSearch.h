#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

// The searches of the search window. Text fields are matched by the database
// as a substring of the stored text, the typed text taken literally ("%" and
// "_" are characters); number fields on their digits alone, so a number typed
// with blanks, dashes or brackets finds it stored in any other notation.
// Every search keeps only the contacts that 'visible' accepts.
namespace ContactSearch {

enum class Mode { Nome, Telefone, Fax, Telemovel, Email, Website, Morada, Obs };

bool isNumberMode(Mode mode);

using Visible = std::function<bool(qint64 id)>;

// IDs of the contacts whose field holds the typed text (an empty text matches
// every contact with the field filled), in name order. A number mode finds nothing.
QVector<qint64> findText(Mode mode, const QString &typed, const Visible &visible);

// One contact's numbers of a number mode, reduced to their digits.
struct PhoneRow
{
    qint64 id = 0;
    QByteArray numbers[3];
};

// The numbers of the mode for every visible contact, in name order: telephone
// 1 and 2; fax; mobile 1, 2 and 3. A text mode gives no rows.
QVector<PhoneRow> phoneTable(Mode mode, const Visible &visible);

// The digits of the text, in their order; every other character dropped.
QByteArray digitsOf(QStringView text);

// The first row from 'start' on with a number that contains the digits (no
// digits at all match every row); -1 when there is none.
int scan(const QVector<PhoneRow> &rows, int start, const QByteArray &digits);

} // namespace ContactSearch
