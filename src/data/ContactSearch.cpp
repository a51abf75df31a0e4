#include "data/ContactSearch.h"

#include "data/DE.h"

#include <vector>

namespace ContactSearch {

namespace {

// Digits are the same bytes in UTF-8, and no other character holds such a byte.
void appendDigits(QByteArray &digits, QByteArrayView utf8)
{
    // Written through a pointer: a whole book passes through here.
    const qsizetype start = digits.size();
    digits.resize(start + utf8.size());
    char *out = digits.data() + start;
    for (const char c : utf8) {
        if (c >= '0' && c <= '9')
            *out++ = c;
    }
    digits.resize(out - digits.constData());
}

// The order in which to take items whose places in the list are given: by
// place. Places are distinct rows of one list, so each goes into its slot.
QVector<int> byPlace(const QVector<int> &places)
{
    int rows = 0;
    for (const int place : places)
        rows = qMax(rows, place + 1);
    QVector<int> byListRow(rows, -1);
    for (int item = 0; item < places.size(); ++item)
        byListRow[places[item]] = item;
    QVector<int> order;
    order.reserve(places.size());
    for (const int item : byListRow) {
        if (item >= 0)
            order.append(item);
    }
    return order;
}

// Digits never contain the separator, so a match never spans two numbers;
// no digits at all match at the start of the first number.
bool containsDigits(QByteArrayView numbers, QByteArrayView digits)
{
    return numbers.indexOf(digits) >= 0;
}

} // namespace

bool isNumberMode(Mode mode)
{
    return mode == Mode::Telefone || mode == Mode::Fax || mode == Mode::Telemovel;
}

QVector<qint64> findText(Mode mode, const QString &typed, const Place &place)
{
    const char *command = nullptr;
    switch (mode) {
    case Mode::Nome:
        command = "cmdProcurarNome";
        break;
    case Mode::Email:
        command = "cmdProcurarEmail";
        break;
    case Mode::Website:
        command = "cmdProcurarWebsite";
        break;
    case Mode::Morada:
        command = "cmdProcurarMorada";
        break;
    case Mode::Obs:
        command = "cmdProcurarObs";
        break;
    default:
        return {};
    }
    const QString pattern = u'%' + DE::escapeLike(typed) + u'%';
    QStringList params = {pattern};
    if (mode == Mode::Email)
        params << pattern; // first and second address
    const Recordset rs = DE::instance().run(command, params);
    const int idColumn = rs.column(QStringLiteral("ID"));
    QVector<qint64> found;
    QVector<int> places;
    for (int row = 0; row < rs.RecordCount(); ++row) {
        const qint64 id = rs.id(row, idColumn);
        const int listRow = place(id);
        if (listRow >= 0) {
            found.append(id);
            places.append(listRow);
        }
    }
    QVector<qint64> ids;
    ids.reserve(found.size());
    for (const int item : byPlace(places))
        ids.append(found[item]);
    return ids;
}

QByteArray digitsOf(QStringView text)
{
    QByteArray digits;
    appendDigits(digits, text.toUtf8());
    return digits;
}

QByteArrayView PhoneTable::numbers(int row) const
{
    const int begin = row == 0 ? 0 : m_ends[row - 1];
    return QByteArrayView(m_digits).sliced(begin, m_ends[row] - begin);
}

void PhoneTable::reserve(int rows, int digits)
{
    m_ids.reserve(rows);
    m_ends.reserve(rows);
    m_digits.reserve(digits);
}

void PhoneTable::append(qint64 id, QByteArrayView numbers)
{
    m_ids.append(id);
    m_digits.append(numbers);
    m_ends.append(int(m_digits.size()));
}

void PhoneTable::clear()
{
    m_ids.clear();
    m_ends.clear();
    m_digits.clear();
}

int PhoneTable::scan(int start, QByteArrayView digits) const
{
    for (int row = qMax(start, 0); row < size(); ++row) {
        if (containsDigits(numbers(row), digits))
            return row;
    }
    return -1;
}

PhoneTable phoneTable(Mode mode, QByteArrayView digits, const Place &place)
{
    const char *command = nullptr;
    std::vector<const char *> fields;
    switch (mode) {
    case Mode::Telefone:
        command = "cmdProcurarTelefone";
        fields = {"Telefone1", "Telefone2"};
        break;
    case Mode::Fax:
        command = "cmdProcurarFax";
        fields = {"Fax"};
        break;
    case Mode::Telemovel:
        command = "cmdProcurarTelemovel";
        fields = {"Telemovel1", "Telemovel2", "Telemovel3"};
        break;
    default:
        return {};
    }
    // Every contact's row is read in place, in the order it comes, which is
    // quick; only the listed contacts with a matching number are kept, and put
    // in the list's order afterwards.
    PhoneTable found;
    QVector<int> places;
    QVector<int> columns;
    int idColumn = -1;
    QByteArray numbers;
    DE::instance().forEachRow(command, {}, [&](const RowReader &row) {
        if (idColumn < 0) {
            idColumn = row.column("ID");
            for (const char *name : fields)
                columns.append(row.column(name));
        }
        if (row.isNull(idColumn))
            return;
        numbers.resize(0); // keeps its memory for the next row
        for (const int column : columns) {
            appendDigits(numbers, row.utf8(column));
            numbers.append('|');
        }
        if (!containsDigits(numbers, digits))
            return;
        const qint64 id = row.integer(idColumn);
        const int listRow = place(id);
        if (listRow < 0)
            return;
        found.append(id, numbers);
        places.append(listRow);
    });
    PhoneTable table;
    table.reserve(found.size(), int(found.digitCount()));
    for (const int item : byPlace(places))
        table.append(found.id(item), found.numbers(item));
    return table;
}

} // namespace ContactSearch
