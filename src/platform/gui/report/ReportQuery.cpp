/*
 * Builds the SELECT a report runs and reads its rows. build checks every field, join, selection
 * and sort against a Schema that knows only the report's tables and fetches each table's columns
 * from SQLite at most once. It then assembles a row query ending in "LIMIT -1 OFFSET ?" and a
 * count query over the same FROM and WHERE, keeping the selection's values in m_binds. prepare
 * binds those values in order. RowCursor binds the starting row as the last parameter, steps
 * through the rows, and on destruction adds its statement's engine steps to a process-wide total.
 */
#include "platform/gui/report/ReportQuery.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "shell/core/Texts.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The summed VM step counts of every RowCursor destroyed so far; atomic, so cursors ending on
// different threads can add to it without a data race.
std::atomic<qint64> g_engineSteps{0};

// Matches "{Table.Column}" with optional blanks inside the braces: group 1 is the table and group
// 2 the column, e.g. "{ People.Name }" gives People and Name.
const QString kField = QStringLiteral("\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\s*\\}");

// Wraps a name in double quotes, SQL's identifier quoting, so a name is never read as a keyword.
QByteArray quoted(const QString &name)
{
    return '"' + name.toUtf8() + '"';
}

QByteArray quoted(const QString &table, const QString &column)
{
    return quoted(table) + '.' + quoted(column);
}

// The columns of a table; empty when the database has no such table.
QSet<QString> columnsOf(Connection &db, const QString &table)
{
    QSet<QString> columns;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM pragma_table_info(?)", -1, &stmt, nullptr) !=
        SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db.handle())), sqlite3_errcode(db.handle()));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        columns.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return columns;
}

class Schema
{
  public:
    Schema(Connection &db, const ReportTemplate &report) : m_db(db)
    {
        m_tables << report.table;
        for (const ReportTemplate::Join &join : report.joins)
            m_tables << join.table;
    }

    // Whether Table.Column is a column of one of the report's tables.
    bool has(const QString &table, const QString &column)
    {
        // A table outside the report is refused before any query, so no formula can reach other
        // tables.
        if (!m_tables.contains(table))
            return false;
        auto found = m_columns.find(table);
        if (found == m_columns.end())
            found = m_columns.insert(table, columnsOf(m_db, table));
        return found->contains(column);
    }

  private:
    Connection &m_db;
    QStringList m_tables;
    QHash<QString, QSet<QString>> m_columns;
};

// Stores the reason when the caller asked for it and returns false, so callers can write "return
// fail(...)".
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The whole numbers of "[1, -2, 3]" (blanks allowed around each), or nothing
// when the text is no such list. Read by hand rather than by a pattern: a
// pattern's repeated group gives up past some thousands of items.
std::optional<std::vector<qint64>> parseIdList(QStringView text)
{
    // Example: "[3, -4]" gives inner "3, -4", items "3" and " -4", and ids {3, -4}; "[]" gives an
    // empty list; "-" or "+5" fail the digit check.
    if (!text.startsWith(u'[') || !text.endsWith(u']'))
        return std::nullopt;
    const QStringView inner = text.sliced(1, text.size() - 2).trimmed();
    std::vector<qint64> ids;
    if (inner.isEmpty())
        return ids;
    for (const QStringView item : inner.tokenize(u',')) {
        const QStringView number = item.trimmed();
        const QStringView digits = number.startsWith(u'-') ? number.sliced(1) : number;
        if (digits.isEmpty() ||
            !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        bool ok = false;
        // toLongLong reports failure only on overflow here, since signs and digits were already
        // checked.
        ids.push_back(number.toLongLong(&ok));
        if (!ok)
            return std::nullopt; // beyond a 64-bit number: no ID
    }
    return ids;
}

// "{T.C}=value", "{T.C} IN [1, 2]" or empty: appends the WHERE clause and its values.
bool parseSelection(const QString &formula, Schema &schema, QByteArray &where, std::vector<QVariant> &binds,
                    QString *error)
{
    const QString text = formula.trimmed();
    if (text.isEmpty())
        return true;
    // Built once. The value is a whole number or a quoted string with no quote of its own kind
    // inside; e.g. "{People.ID} = 7" binds 7 as an integer, "{People.Name}='Ann'" binds the text
    // Ann.
    static const QRegularExpression equality(QStringLiteral("^") + kField +
                                             QStringLiteral("\\s*=\\s*(-?\\d+|'[^']*'|\"[^\"]*\")$"));
    // The lookahead requires the "[" but leaves it out of the match, so capturedEnd() points at it
    // and the list from there on goes to parseIdList.
    static const QRegularExpression membership(QStringLiteral("^") + kField +
                                                   QStringLiteral("\\s+IN\\s*(?=\\[)"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (const auto m = equality.match(text); m.hasMatch()) {
        if (!schema.has(m.captured(1), m.captured(2)))
            return fail(error, textOrEmpty(2418).arg(text));
        const QString value = m.captured(3);
        where = " WHERE " + quoted(m.captured(1), m.captured(2)) + " = ?";
        if (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"')))
            binds.emplace_back(value.mid(1, value.size() - 2));
        else
            binds.emplace_back(value.toLongLong());
        return true;
    }
    if (const auto m = membership.match(text); m.hasMatch()) {
        // parseIdList requires the text to end in "]", so anything after the list fails the whole
        // formula.
        const std::optional<std::vector<qint64>> ids = parseIdList(QStringView(text).sliced(m.capturedEnd()));
        if (!ids)
            return fail(error, textOrEmpty(2418).arg(text));
        if (!schema.has(m.captured(1), m.captured(2)))
            return fail(error, textOrEmpty(2418).arg(text));
        if (ids->empty()) {
            where = " WHERE 0"; // an empty list selects nothing
            return true;
        }
        // The list goes in as one value, a JSON array, whatever its length: a
        // statement takes only so many parameters.
        QByteArray array = "[";
        for (const qint64 id : *ids)
            array += QByteArray::number(id) + ',';
        // The list is not empty here, so a trailing comma always exists: ids 1 and 2 give "[1,2,"
        // and then "[1,2]".
        array.back() = ']';
        binds.emplace_back(QString::fromLatin1(array));
        // The unary plus keeps the list from being answered through an index on
        // the column: that way SQLite sorts the whole selection before its first
        // row. The rows are walked in the sort's own index instead and the list
        // filters them as they come (the name index holds the group, so a row
        // left out is never read).
        where = " WHERE +" + quoted(m.captured(1), m.captured(2)) + " IN (SELECT value FROM json_each(?))";
        return true;
    }
    return fail(error, textOrEmpty(2418).arg(text));
}

// Only the ascending form "+{T.C}" is accepted. The main table's ID column, when present, breaks
// ties and is also the order with no sort, so rows come in a fixed order; e.g. "+{People.Name}"
// gives ORDER BY "People"."Name" COLLATE NOCASE_UNICODE, "People"."ID".
bool parseSort(const QString &sort, Schema &schema, const QString &table, QByteArray &orderBy, QString *error)
{
    const QString text = sort.trimmed();
    const QByteArray tieBreak = quoted(table, QStringLiteral("ID"));
    const bool hasId = schema.has(table, QStringLiteral("ID"));
    if (text.isEmpty()) {
        if (hasId)
            orderBy = " ORDER BY " + tieBreak;
        return true;
    }
    static const QRegularExpression ascending(QStringLiteral("^\\+\\s*") + kField + QStringLiteral("$"));
    const auto m = ascending.match(text);
    if (!m.hasMatch())
        return fail(error, textOrEmpty(2418).arg(text));
    if (!schema.has(m.captured(1), m.captured(2)))
        return fail(error, textOrEmpty(2418).arg(text));
    // Names compare as the program's lists do; equal names keep their record order.
    orderBy = " ORDER BY " + quoted(m.captured(1), m.captured(2)) + " COLLATE NOCASE_UNICODE";
    if (hasId)
        orderBy += ", " + tieBreak;
    return true;
}

} // namespace

// m_index maps each Table.Column field to its position among the result columns, matching
// m_fields.
std::optional<ReportQuery> ReportQuery::build(Connection &db, const ReportTemplate &report,
                                              const QString &selection, const QString &sort, QString *error)
{
    Schema schema(db, report);
    ReportQuery query;
    QByteArray columns;
    for (const QString &field : report.fields()) {
        const QStringList parts = field.split(QLatin1Char('.'));
        if (!schema.has(parts[0], parts[1])) {
            fail(error, textOrEmpty(2416).arg(field));
            return std::nullopt;
        }
        query.m_index.insert(field, int(query.m_fields.size()));
        query.m_fields << field;
        columns += (columns.isEmpty() ? "" : ", ") + quoted(parts[0], parts[1]);
    }
    // Without fields the query selects the constant 1, so each row still yields one column and is
    // counted.
    if (!schema.has(report.table, QStringLiteral("ID")) && columns.isEmpty()) {
        fail(error, textOrEmpty(2417).arg(report.table));
        return std::nullopt;
    }
    if (columns.isEmpty())
        columns = "1";

    QByteArray from = " FROM " + quoted(report.table);
    for (const ReportTemplate::Join &join : report.joins) {
        // Both sides of each join must exist before the LEFT JOIN is written.
        if (!schema.has(join.table, join.column) || !schema.has(join.otherTable, join.otherColumn)) {
            fail(error, textOrEmpty(2416).arg(join.table));
            return std::nullopt;
        }
        from += " LEFT JOIN " + quoted(join.table) + " ON " + quoted(join.table, join.column) + " = " +
                quoted(join.otherTable, join.otherColumn);
    }

    QByteArray where;
    QByteArray orderBy;
    if (!parseSelection(selection, schema, where, query.m_binds, error) ||
        !parseSort(sort, schema, report.table, orderBy, error))
        return std::nullopt;
    // In SQLite, LIMIT -1 means no limit; it is there only because OFFSET needs a LIMIT. The
    // offset is the last parameter, after the selection's values, and RowCursor binds it.
    query.m_sql = "SELECT " + columns + from + where + orderBy + " LIMIT -1 OFFSET ?";
    // No ORDER BY and no offset, but the same WHERE, so the same bound values fit it.
    query.m_countSql = "SELECT count(*)" + from + where;
    return query;
}

// Values are bound from index 1 in m_binds order: qint64 values as integers, all others as UTF-8
// text copied by SQLite.
sqlite3_stmt *ReportQuery::prepare(Connection &db, const QByteArray &sql) const
{
    sqlite3 *handle = db.handle();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
    int index = 1;
    for (const QVariant &value : m_binds) {
        if (value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, index++, value.toLongLong());
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    return stmt;
}

qint64 ReportQuery::count(Connection &db) const
{
    // The deleter finalizes the statement even when a failed step throws.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(prepare(db, m_countSql),
                                                                      sqlite3_finalize);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        sqlite3 *handle = db.handle();
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
    }
    return sqlite3_column_int64(stmt.get(), 0);
}

RowCursor::RowCursor(Connection &db, const ReportQuery &query, qint64 firstRow)
{
    m_stmt = query.prepare(db, query.m_sql);
    // The offset is the parameter after the selection's values: with one selection value it is ?2.
    sqlite3_bind_int64(m_stmt, int(query.m_binds.size()) + 1, firstRow);
    m_columns = sqlite3_column_count(m_stmt);
}

RowCursor::~RowCursor()
{
    // The statement's step count is read before finalize frees it.
    g_engineSteps += sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(m_stmt);
}

qint64 RowCursor::engineSteps()
{
    return g_engineSteps;
}

bool RowCursor::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        sqlite3 *handle = sqlite3_db_handle(m_stmt);
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
    }
    return true;
}

QByteArrayView RowCursor::text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // sqlite3_column_text is called before sqlite3_column_bytes so the byte count is that of the
    // UTF-8 text; a NULL value gives a null pointer, returned as "".
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView("");
}

bool RowCursor::next(QStringList &row)
{
    if (!step())
        return false;
    // Resizing lets a caller reuse one list for every row without reallocating it.
    row.resize(m_columns);
    for (int i = 0; i < m_columns; ++i)
        row[i] = QString::fromUtf8(text(i));
    return true;
}
