/*
 * Reads rows held in shared, column-major storage through a cursor, m_row. Name-based readers turn
 * the current row and a column name into indexes and call the index-based readers. Those check
 * both indexes in cell and then branch on the type stored for that row. A default-constructed set
 * has no rows, so it is at once both eof and bof.
 */
#include "data/Recordset.h"

#include "data/DbError.h"

#include <sqlite3.h>

int Recordset::RecordCount() const
{
    return m_rows ? m_rows->count : 0;
}

bool Recordset::eof() const
{
    // With no rows the count is 0, so even row 0 is past the end.
    return m_row >= RecordCount();
}

bool Recordset::bof() const
{
    // The result depends only on the count, not on the position: after MoveNext on a set with rows
    // it stays false.
    return RecordCount() == 0;
}

void Recordset::MoveNext()
{
    if (eof())
        throw DbError(QStringLiteral("Cannot move past the end of the rows"));
    // Moving on from the last row leaves m_row equal to the count, which is eof. A further
    // MoveNext then throws.
    ++m_row;
}

void Recordset::MoveFirst()
{
    m_row = 0;
}

int Recordset::currentRow() const
{
    if (eof())
        throw DbError(QStringLiteral("No current row: the rows are at their end"));
    return m_row;
}

int Recordset::fieldCount() const
{
    return m_rows ? int(m_rows->columns.size()) : 0;
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < fieldCount(); ++i)
        names << m_rows->columns[i].name;
    return names;
}

int Recordset::column(const QString &name) const
{
    const int count = fieldCount();
    // Callers nearly always spell the name as the command does: try that first.
    for (int i = 0; i < count; ++i) {
        if (m_rows->columns[i].name == name)
            return i;
    }
    // This case-insensitive pass runs only when no exact spelling matched. With two columns that
    // differ only in case, the exact spelling still picks the right one.
    for (int i = 0; i < count; ++i) {
        if (m_rows->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw DbError(QStringLiteral("No field named %1").arg(name));
}

const Recordset::Column &Recordset::cell(int row, int column) const
{
    if (row < 0 || row >= RecordCount())
        throw DbError(QStringLiteral("No row %1").arg(row));
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("No field %1").arg(column));
    return m_rows->columns[column];
}

bool Recordset::isNull(int row, int column) const
{
    return cell(row, column).types[row] == SQLITE_NULL;
}

QString Recordset::textOrEmpty(int row, int column) const
{
    return isNull(row, column) ? QString() : text(row, column);
}

QString Recordset::text(int row, int column) const
{
    const Column &c = cell(row, column);
    // Any type other than NULL or INTEGER is read from texts. An integer is formatted with
    // QString::number, so 42 gives "42".
    switch (c.types[row]) {
    case SQLITE_NULL:
        throw DbError(QStringLiteral("Field %1 holds no value").arg(c.name));
    case SQLITE_INTEGER:
        return QString::number(c.numbers[row]);
    default:
        return c.texts[row];
    }
}

QVariant Recordset::value(int row, int column) const
{
    const Column &c = cell(row, column);
    switch (c.types[row]) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // The integer comes back as a qint64 QVariant, the type sameStored in LoadedRow compares
        // against.
        return QVariant(c.numbers[row]);
    default:
        return QVariant(c.texts[row]);
    }
}

qint64 Recordset::id(int row, int column) const
{
    const Column &c = cell(row, column);
    switch (c.types[row]) {
    case SQLITE_NULL:
        throw DbError(QStringLiteral("Field %1 holds no value").arg(c.name));
    case SQLITE_INTEGER:
        return c.numbers[row];
    default: {
        bool ok = false;
        // Text is trimmed before conversion: " 42 " gives 42, while "4x" throws.
        const qint64 number = c.texts[row].trimmed().toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Field %1 is not a number: \"%2\"").arg(c.name, c.texts[row]));
        return number;
    }
    }
}

bool Recordset::isNull(const QString &name) const
{
    // currentRow throws at the end before the name is looked up, so reading past the last row
    // fails with the end-of-rows error.
    return isNull(currentRow(), column(name));
}

QString Recordset::text(const QString &name) const
{
    return text(currentRow(), column(name));
}

QString Recordset::textOrEmpty(const QString &name) const
{
    return textOrEmpty(currentRow(), column(name));
}

QVariant Recordset::value(const QString &name) const
{
    return value(currentRow(), column(name));
}

qint64 Recordset::id(const QString &name) const
{
    return id(currentRow(), column(name));
}

QDate Recordset::date(const QString &name) const
{
    // text throws for NULL, so a date field that holds no value fails here before it is parsed.
    const QString stored = text(name);
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    if (!date.isValid())
        throw DbError(QStringLiteral("Field %1 is not a date: \"%2\"").arg(name, stored));
    return date;
}

QTime Recordset::time(const QString &name) const
{
    const QString stored = text(name);
    // This expects the two-digit HH:mm form in which DE binds time parameters.
    const QTime time = QTime::fromString(stored, QStringLiteral("HH:mm"));
    if (!time.isValid())
        throw DbError(QStringLiteral("Field %1 is not a time: \"%2\"").arg(name, stored));
    return time;
}
