#pragma once

#include "platform/gui/report/ReportTemplate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class Connection;
struct sqlite3_stmt;

// The SELECT a report runs: the template's fields from its table and joins,
// narrowed by a selection formula and ordered by a sort field. Formulas are
// parsed, never pasted: table and column names are checked against the
// database and values are bound as parameters.
class ReportQuery
{
  public:
    // Nothing, and the reason in *error, for a formula or sort of any other
    // form, or a table or column the database lacks.
    static std::optional<ReportQuery> build(Connection &db, const ReportTemplate &report,
                                            const QString &selection, const QString &sort, QString *error);

    const QStringList &fields() const { return m_fields; } // Table.Column, one per result column
    int indexOf(const QString &field) const { return m_index.value(field, -1); }
    const QByteArray &sql() const { return m_sql; }

    // How many rows the query gives: what a long run shows its progress against.
    // A failure throws DbError.
    qint64 count(Connection &db) const;

  private:
    friend class RowCursor;
    // The statement of sql with the selection's values bound; the caller finalizes it.
    sqlite3_stmt *prepare(Connection &db, const QByteArray &sql) const;

    QByteArray m_sql; // ends with LIMIT -1 OFFSET ?
    QByteArray m_countSql;
    std::vector<QVariant> m_binds;
    QStringList m_fields;
    QHash<QString, int> m_index;
};

// Reads the rows of a query from a given row on, one at a time. It keeps the
// statement only while it lives, so no lock outlasts a run.
class RowCursor
{
  public:
    RowCursor(Connection &db, const ReportQuery &query, qint64 firstRow = 0);
    ~RowCursor();
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;

    // The next row's values as text (NULL as ""); false at the end. A failure throws DbError.
    bool next(QStringList &row);

    // Steps to the next row without converting it; false at the end. A failure throws DbError.
    bool step();
    // A value of the row stepped to, as stored: UTF-8 ending in a NUL, "" for NULL.
    // It stays valid until the next step.
    QByteArrayView text(int column) const;

    // The engine's steps through the statements of the cursors ended so far in
    // this run (SQLite's own count of its program's steps). For tests.
    static qint64 engineSteps();

  private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_columns = 0;
};
