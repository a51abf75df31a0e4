#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

// The rows a command returned, all fetched at once: a value that can be kept,
// copied (cheaply: the rows are shared) and read in any order. It starts on the
// first row, or at its end when there is none.
class Recordset
{
  public:
    Recordset() = default;

    int RecordCount() const;
    bool eof() const; // past the last row (also when there is none)
    bool bof() const; // before the first row: only when there is none
    void MoveNext();  // at the end: DbError
    void MoveFirst();
    int position() const { return m_row; }

    // Fields of the current row by column name (letter case ignored). Reading
    // at the end, or a NULL as text, number, date or time, throws DbError.
    bool isNull(const QString &name) const;
    QString text(const QString &name) const;
    QString textOrEmpty(const QString &name) const; // NULL gives ""
    QVariant value(const QString &name) const; // NULL gives an invalid QVariant
    qint64 id(const QString &name) const;
    QDate date(const QString &name) const; // stored as yyyy-MM-dd
    QTime time(const QString &name) const; // stored as HH:mm

    // Bulk access for long lists: row and column by index, no name lookup.
    int fieldCount() const;
    QStringList fieldNames() const;
    int column(const QString &name) const; // unknown name: DbError
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    QString textOrEmpty(int row, int column) const;
    QVariant value(int row, int column) const;
    qint64 id(int row, int column) const;

  private:
    friend class Statement;

    // Column-major: one pass of the statement fills each column's vectors.
    struct Column
    {
        QString name;
        std::vector<unsigned char> types; // SQLITE_INTEGER, SQLITE_TEXT, SQLITE_NULL per row
        std::vector<qint64> numbers;      // [row] when that row's value is an integer
        std::vector<QString> texts;       // [row] when that row's value is anything else
    };
    struct Rows
    {
        std::vector<Column> columns;
        int count = 0;
    };

    explicit Recordset(std::shared_ptr<const Rows> rows) : m_rows(std::move(rows)) {}

    const Column &cell(int row, int column) const;
    int currentRow() const;

    std::shared_ptr<const Rows> m_rows;
    int m_row = 0;
};
