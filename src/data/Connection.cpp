#include "data/Connection.h"

#include "data/Collation.h"
#include "data/DbError.h"
#include "data/Tables.h"
#include "platform/Files.h"
#include "platform/TerminationSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace {

QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

void interruptOnTermination(sqlite3 *db)
{
    // Asked every thousand steps of the engine: a few microseconds at most
    // between the signal and the stop, and no cost worth measuring otherwise.
    sqlite3_progress_handler(
        db, 1000, [](void *) { return TerminationSignals::interruptNow() ? 1 : 0; }, nullptr);
}

// --- Statement ---

Statement::Statement(sqlite3 *db, const QByteArray &sql, const QString &label)
    : m_db(db), m_label(label.isEmpty() ? QString::fromUtf8(sql) : label)
{
    const char *tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("%1: %2").arg(m_label, errorText(db)), sqlite3_extended_errcode(db),
                      sqlite3_system_errno(db));
    }
    if (!m_stmt)
        throw DbError(QStringLiteral("%1: no SQL statement").arg(m_label));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

bool Statement::readsOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

void Statement::fail(int rc) const
{
    QString message = QStringLiteral("%1: %2").arg(m_label, errorText(m_db));
    if (rc == SQLITE_RANGE)
        message = QStringLiteral("%1: no parameter at that position").arg(m_label);
    throw DbError(message, rc, sqlite3_system_errno(m_db));
}

void Statement::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // An empty value is empty text, never NULL: constData() is never null.
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindUtf8(int index, QByteArrayView value)
{
    // Never NULL: an empty view may have no data, but the text is still "".
    const int rc = sqlite3_bind_text(m_stmt, index, value.isNull() ? "" : value.data(), int(value.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindInt(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::resetAfterRun()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::stepRow()
{
    if (!sqlite3_stmt_busy(m_stmt))
        m_changesBefore = sqlite3_total_changes64(m_db);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // The connection's count of changes grows only when a statement ends
    // well: an interrupt reported after that stopped nothing.
    if (rc == SQLITE_DONE || (rc == SQLITE_INTERRUPT && sqlite3_total_changes64(m_db) != m_changesBefore))
        return false;
    const QString message = QStringLiteral("%1: %2").arg(m_label, errorText(m_db));
    const int systemError = sqlite3_system_errno(m_db);
    resetAfterRun();
    throw DbError(message, rc, systemError);
}

int RowReader::column(const char *name) const
{
    for (int c = 0; c < sqlite3_column_count(m_stmt); ++c) {
        if (std::strcmp(sqlite3_column_name(m_stmt, c), name) == 0)
            return c;
    }
    return -1;
}

bool RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QByteArrayView RowReader::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

void Statement::forEachRow(const std::function<void(const RowReader &)> &visit)
{
    const RowReader row(m_stmt);
    while (stepRow()) {
        try {
            visit(row);
        } catch (...) {
            resetAfterRun();
            throw;
        }
    }
    resetAfterRun();
}

Recordset Statement::fetchAll()
{
    auto rows = std::make_shared<Recordset::Rows>();
    const int columnCount = sqlite3_column_count(m_stmt);
    rows->columns.resize(columnCount);
    for (int c = 0; c < columnCount; ++c)
        rows->columns[c].name = QString::fromUtf8(sqlite3_column_name(m_stmt, c));

    while (stepRow()) {
        const auto row = std::size_t(rows->count);
        for (int c = 0; c < columnCount; ++c) {
            Recordset::Column &column = rows->columns[c];
            const int type = sqlite3_column_type(m_stmt, c);
            // Each value vector grows only as far as its last use, so a column of
            // numbers holds no strings and a column of text no numbers.
            if (type == SQLITE_INTEGER) {
                column.types.push_back(SQLITE_INTEGER);
                column.numbers.resize(row);
                column.numbers.push_back(sqlite3_column_int64(m_stmt, c));
            } else if (type == SQLITE_NULL) {
                column.types.push_back(SQLITE_NULL);
            } else {
                // Text, and the rare real or blob, read as SQLite renders it in text.
                const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
                column.types.push_back(SQLITE_TEXT);
                column.texts.resize(row);
                column.texts.push_back(QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt, c)));
            }
        }
        ++rows->count;
    }
    resetAfterRun();
    return Recordset(std::move(rows));
}

int Statement::execute()
{
    while (stepRow()) {
        // a statement that changes rows returns none; any it does return are not wanted
    }
    resetAfterRun();
    return sqlite3_changes(m_db);
}

// --- Connection ---

Connection::Connection(const QString &path, Mode mode)
{
    open(path, mode);
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path, Mode mode)
{
    close();
    const QFileInfo info(path);
    if (mode != Mode::CreateNew) {
        if (!info.exists())
            throw DbError(QStringLiteral("Database file not found: %1").arg(path));
        if (info.isDir())
            throw DbError(QStringLiteral("Database path is a folder, not a file: %1").arg(path));
        // A pipe or a device: the engine would wait on it for ever, or read what is not a file.
        if (!info.isFile())
            throw DbError(QStringLiteral("Database path is not a regular file: %1").arg(path));
        if (!info.isReadable())
            throw DbError(QStringLiteral("Cannot read the database file: %1").arg(path));
    } else if (info.exists() && (info.isDir() || info.size() > 0)) {
        throw DbError(QStringLiteral("Will not build a database over an existing file: %1").arg(path));
    }
    // The engine would wait on a pipe there for ever, before any check of ours could run.
    if (const QString irregular = ::Files::irregularCompanion(path); !irregular.isEmpty())
        throw DbError(
            QStringLiteral("The file %1 beside the database is not a regular file (a pipe, a folder "
                           "or a device): the database is not opened")
                .arg(irregular));

    m_path = path;
    m_mode = mode;
    openEngine(mode, Reading::AsUsual);
    try {
        try {
            configure(mode);
        } catch (const TablesRefused &refused) {
            if (!unchangingOnly(refused.check()))
                throw;
            close();
            openEngine(mode, Reading::Unchanging);
            configure(Mode::ReadOnly);
        }
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openEngine(Mode mode, Reading reading)
{
    // Never SQLITE_OPEN_CREATE for an existing database: a wrong path must not leave a new file behind.
    // No mutex: every call of a connection would lock it, and one thread uses it.
    int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::CreateNew)
        flags |= SQLITE_OPEN_CREATE;
    QByteArray name = m_path.toUtf8();
    if (reading == Reading::Unchanging) {
        name = QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()).toEncoded() + "?immutable=1";
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = db ? errorText(db) : QStringLiteral("out of memory");
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        throw DbError(QStringLiteral("Cannot open the database file %1: %2").arg(m_path, reason), rc,
                      systemError);
    }
    m_db = db;
    // Read as unchanging, the book is opened again for writing at a change
    // once it can be written, as a book whose file could not be written.
    m_openedReadOnly = mode != Mode::ReadOnly && sqlite3_db_readonly(db, "main") == 1;
}

bool Connection::unchangingOnly(const TableCheck &firstRead) const
{
    const int primary = firstRead.engineCode & 0xff;
    if (firstRead.fault != TableCheck::Fault::Unreadable ||
        (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY))
        return false;
    const Files companions = files();
    const QFileInfo folder(QFileInfo(companions.database).absolutePath());
    // Where anyone may write the folder, another program could make the
    // index and write the book while it is read as unchanging. (A user an
    // access list lets write it shows as the group's right to write: the
    // list's mask.)
    const bool nobodyWrites =
        QStorageInfo(folder.filePath()).isReadOnly() ||
        !(folder.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // An index beside it means a program has the book open, or had; changes
    // left in the log would be missing from what is read.
    return nobodyWrites && !QFileInfo::exists(companions.sharedMemory) &&
           QFileInfo(companions.log).size() == 0;
}

Connection::Files Connection::filesOf(sqlite3 *db)
{
    const char *database = sqlite3_db_filename(db, "main");
    Files names;
    names.database = QString::fromUtf8(database);
    names.log = QString::fromUtf8(sqlite3_filename_wal(database));
    names.journal = QString::fromUtf8(sqlite3_filename_journal(database));
    // The shared-memory index has no name of its own in SQLite's interface;
    // the unix file system layer keeps it beside the database as "-shm".
    names.sharedMemory = names.database + QStringLiteral("-shm");
    return names;
}

void Connection::configure(Mode mode)
{
    if (registerTextFunctions(m_db) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot prepare the database file %1: %2").arg(m_path, errorText(m_db)),
                      sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db));

    // Nothing the file's schema defines runs with the program's rights: no
    // function of ours from a trigger, view or index expression.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Nor any trigger, also one another program adds while the book is open:
    // it would run inside the program's own writes, for as long as it likes.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    interruptOnTermination(m_db);
    // Before the first read: a book another program holds for a moment is waited for.
    sqlite3_busy_handler(m_db, &Connection::waitForLock, this);
    if (mode != Mode::CreateNew) {
        // Read-only check first: nothing may be written to a file that is not ours.
        checkTables();
    }

    if (mode == Mode::ReadOnly)
        return;
    // A file on read-only media keeps its journal mode; everything else below must succeed.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    // The file is read, not mapped: mapped pages of a large book stay resident
    // after every scan (and the system maps their neighbours too), while the
    // system's own file cache serves a read nearly as fast. The page cache
    // holds the name index of a book of 100,000 contacts.
    execute("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = OFF; PRAGMA mmap_size = 0; "
            "PRAGMA cache_size = -8192");
}

Connection::LockWait Connection::setLockWait(LockWait wait)
{
    return std::exchange(m_lockWait, std::move(wait));
}

int Connection::waitForLock(void *connection, int tries)
{
    auto *self = static_cast<Connection *>(connection);
    if (tries == 0)
        self->m_waitingSince.start();
    if (TerminationSignals::interruptNow() || self->m_waitingSince.hasExpired(self->m_lockWait.ms))
        return 0; // the statement fails as busy
    if (self->m_lockWait.meanwhile)
        self->m_lockWait.meanwhile();
    // Short naps, so that a signal is seen at once.
    sqlite3_sleep(10);
    return 1;
}

TableCheck checkStoredTables(sqlite3 *db, std::initializer_list<TableColumns> tables)
{
    using Fault = TableCheck::Fault;
    const auto unreadable = [db] {
        return TableCheck{Fault::Unreadable, sqlite3_extended_errcode(db), sqlite3_system_errno(db), {}, {}};
    };
    using Query = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
    const auto prepare = [db](const char *sql) {
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
        return Query(query, sqlite3_finalize);
    };
    // The kind the engine made of the table's CREATE text: "table" for a
    // b-tree of its own, "view", "virtual" or "shadow" otherwise. The schema
    // row's own type and root page are stored data that a file can forge.
    const Query kinds = prepare("SELECT type FROM pragma_table_list(?1) WHERE schema = 'main'");
    if (!kinds)
        return unreadable();
    const Query columns = prepare("SELECT name, hidden FROM pragma_table_xinfo(?1, 'main')");
    if (!columns)
        return unreadable();
    for (const TableColumns &table : tables) {
        const QString tableName = QLatin1String(table.table);
        sqlite3_bind_text(kinds.get(), 1, table.table, -1, SQLITE_STATIC);
        bool found = false;
        bool stored = true;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(kinds.get())) == SQLITE_ROW) {
            found = true;
            stored =
                stored && std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(kinds.get(), 0)),
                                      "table") == 0;
        }
        sqlite3_reset(kinds.get());
        if (rc != SQLITE_DONE)
            return unreadable();
        if (!found)
            return {Fault::TableMissing, 0, 0, tableName, {}};
        if (!stored)
            return {Fault::TableNotStored, 0, 0, tableName, {}};

        // SQLite's names ignore the case of ASCII letters only.
        QHash<QByteArray, bool> storedColumns;
        sqlite3_bind_text(columns.get(), 1, table.table, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(columns.get(), 0)));
            storedColumns.insert(name.toLower(), sqlite3_column_int(columns.get(), 1) == 0);
        }
        sqlite3_reset(columns.get());
        if (rc != SQLITE_DONE)
            return unreadable();
        for (const char *column : table.columns) {
            const auto kind = storedColumns.constFind(QByteArray(column).toLower());
            if (kind == storedColumns.constEnd())
                return {Fault::ColumnMissing, 0, 0, tableName, QLatin1String(column)};
            if (!*kind)
                return {Fault::ColumnNotStored, 0, 0, tableName, QLatin1String(column)};
        }
    }

    // Each b-tree has one schema row. The root page is stored data: a file
    // can point a table, or an index, at another's rows, which the engine
    // then reads as its own without a word (it refuses only a table on the
    // schema's own page, and an index on another index of the same table's).
    const Query shared = prepare("SELECT a.name, b.name FROM main.sqlite_schema a JOIN main.sqlite_schema b "
                                 "ON b.rootpage = a.rootpage AND b.rowid > a.rowid WHERE a.rootpage <> 0 "
                                 "ORDER BY a.rowid LIMIT 1");
    if (!shared)
        return unreadable();
    const int sharedRc = sqlite3_step(shared.get());
    if (sharedRc == SQLITE_ROW)
        return {Fault::PagesShared, 0, 0,
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(shared.get(), 0))),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(shared.get(), 1)))};
    if (sharedRc != SQLITE_DONE)
        return unreadable();

    // The program defines no trigger, and one from elsewhere would run its own
    // statements inside the program's writes. A trigger's schema row has the
    // type "trigger" as the engine knows it: the engine refuses to load a
    // schema in which a trigger's row says otherwise, or another row says so.
    const Query triggers =
        prepare("SELECT name FROM main.sqlite_schema WHERE type = 'trigger' ORDER BY name LIMIT 1");
    if (!triggers)
        return unreadable();
    const int rc = sqlite3_step(triggers.get());
    if (rc == SQLITE_ROW)
        return {Fault::Trigger,
                0,
                0,
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(triggers.get(), 0))),
                {}};
    if (rc != SQLITE_DONE)
        return unreadable();
    return {};
}

void Connection::checkTables() const
{
    TableCheck check = checkStoredTables(m_db, kProgramTables);
    using Fault = TableCheck::Fault;
    QString message;
    switch (check.fault) {
    case Fault::None:
        return;
    case Fault::Unreadable:
        if ((check.engineCode & 0xff) == SQLITE_BUSY) {
            message = QStringLiteral("The database file %1 is in use: another program holds it locked. "
                                     "Close that program and start again.")
                          .arg(m_path);
        } else if (const int cause = unwritableFolder(); cause != 0) {
            // A book in WAL mode is read through its shared-memory file, which
            // the engine cannot make beside it there; its own error names only
            // the last file it tried.
            check.systemError = cause;
            message = QStringLiteral("The database file %1 cannot be read: its folder cannot be written (%2)")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(cause)));
        } else
            message = QStringLiteral("Not a database file: %1 (%2)").arg(m_path, errorText(m_db));
        break;
    case Fault::TableMissing:
        message = QStringLiteral("The file %1 does not hold the program's tables (%2 is missing)")
                      .arg(m_path, check.table);
        break;
    case Fault::TableNotStored:
        message = QStringLiteral("The table %1 is not a stored table (it is a view or a virtual table) in "
                                 "the file %2: the program reads only stored tables")
                      .arg(check.table, m_path);
        break;
    case Fault::ColumnMissing:
        message = QStringLiteral("The table %1 of the file %2 lacks its column %3")
                      .arg(check.table, m_path, check.column);
        break;
    case Fault::ColumnNotStored:
        message = QStringLiteral("The column %1 of the table %2 is computed, not stored, in the file %3: "
                                 "the program reads only stored columns")
                      .arg(check.column, check.table, m_path);
        break;
    case Fault::PagesShared:
        message =
            QStringLiteral("In the file %1, %2 and %3 claim the same pages: the file is damaged or forged")
                .arg(m_path, check.table, check.column);
        break;
    case Fault::Trigger:
        message = QStringLiteral("The file %1 holds the trigger %2: the program runs nothing a file defines")
                      .arg(m_path, check.table);
        break;
    }
    throw TablesRefused(check, message);
}

void Connection::close()
{
    // Finalized before the handle closes.
    m_statements.clear();
    m_staticStatements.clear();
    m_openedReadOnly = false;
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

sqlite3 *Connection::requireOpen() const
{
    if (!m_db)
        throw DbError(QStringLiteral("The database is not open%1")
                          .arg(m_path.isEmpty() ? QString() : QStringLiteral(": ") + m_path));
    return m_db;
}

int Connection::unwritableFolder() const
{
    if ((sqlite3_extended_errcode(m_db) & 0xff) != SQLITE_CANTOPEN || !readOnly())
        return 0;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QStorageInfo(folder).isReadOnly())
        return EROFS;
    return QFileInfo(folder).isWritable() ? 0 : EACCES;
}

bool Connection::readOnly() const
{
    return sqlite3_db_readonly(requireOpen(), "main") == 1;
}

bool Connection::cannotStore() const
{
    if (readOnly())
        return true;
    sqlite3_stmt *query = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA main.journal_mode", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)), "wal") == 0;
    sqlite3_finalize(query);
    return !wal && !QFileInfo(QFileInfo(files().database).absolutePath()).isWritable();
}

bool Connection::writableNow() const
{
    return QFileInfo(m_path).isWritable() && QFileInfo(QFileInfo(m_path).absolutePath()).isWritable();
}

bool Connection::reopenedForWriting()
{
    if (!m_openedReadOnly || !sqlite3_get_autocommit(m_db) || !writableNow())
        return false;
    // Nor while rows are being read: the reader's statement ends with the handle.
    for (sqlite3_stmt *query = sqlite3_next_stmt(m_db, nullptr); query;
         query = sqlite3_next_stmt(m_db, query)) {
        if (sqlite3_stmt_busy(query))
            return false;
    }
    // The engine made the log and its index with the book's permissions of
    // the time; those it made for this program follow the book's now, or the
    // book would stay read-only through them.
    const Files companions = files();
    close();
    const QFile::Permissions book = QFile::permissions(companions.database);
    for (const QString &made : {companions.log, companions.sharedMemory}) {
        if (QFileInfo::exists(made))
            QFile::setPermissions(made, book); // refused for another user's: nothing changes
    }
    open(QString(m_path), m_mode);
    return true;
}

template <typename Find> Statement &Connection::forItsWork(const Find &find)
{
    Statement &found = find();
    return m_openedReadOnly && !found.readsOnly() && reopenedForWriting() ? find() : found;
}

Statement &Connection::statement(const QByteArray &sql, const QString &label)
{
    // Keyed by label too: two commands with the same text keep statements of their own.
    const QByteArray key = label.toUtf8() + '\n' + sql;
    const auto find = [&]() -> Statement & {
        sqlite3 *db = requireOpen();
        auto found = m_statements.find(key);
        if (found == m_statements.end())
            found = m_statements.emplace(key, std::make_unique<Statement>(db, sql, label)).first;
        return *found->second;
    };
    return forItsWork(find);
}

Statement &Connection::statement(const char *staticSql, const char *staticName)
{
    const auto find = [&]() -> Statement & {
        sqlite3 *db = requireOpen();
        auto found = m_staticStatements.find(staticName);
        if (found == m_staticStatements.end()) {
            auto statement = std::make_unique<Statement>(
                db, QByteArray::fromRawData(staticSql, qstrlen(staticSql)), QString::fromLatin1(staticName));
            found = m_staticStatements.emplace(staticName, std::move(statement)).first;
        }
        return *found->second;
    };
    return forItsWork(find);
}

void Connection::execute(const QByteArray &sql)
{
    sqlite3 *db = requireOpen();
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QStringLiteral("%1: %2").arg(m_path, QString::fromUtf8(error));
        sqlite3_free(error);
        throw DbError(message, rc, sqlite3_system_errno(db));
    }
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(requireOpen());
}

int Connection::changes() const
{
    return sqlite3_changes(requireOpen());
}

// --- Transaction ---

LargeCache::LargeCache(Connection &connection, int megabytes) : m_connection(connection)
{
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(m_connection.handle(), "PRAGMA cache_size", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        m_previous = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    m_connection.execute("PRAGMA cache_size = " + QByteArray::number(-1024 * qint64(megabytes)));
}

LargeCache::~LargeCache()
{
    if (m_previous != 0 && m_connection.isOpen())
        sqlite3_exec(m_connection.handle(),
                     ("PRAGMA cache_size = " + QByteArray::number(m_previous)).constData(), nullptr, nullptr,
                     nullptr);
}

void Connection::abandonChangeUnderWay()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Transaction::Transaction(Connection &connection, Start start) : m_connection(connection)
{
    if (m_connection.isOpen())
        m_connection.reopenedForWriting();
    if (start == Start::Immediate && m_connection.isOpen() && sqlite3_get_autocommit(m_connection.handle())) {
        m_connection.execute("BEGIN IMMEDIATE");
        m_began = true;
    }
    // Savepoints nest; the outermost one begins the transaction.
    try {
        m_connection.execute("SAVEPOINT zembra_change");
    } catch (...) {
        if (m_began)
            sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Transaction::~Transaction()
{
    if (!m_connection.isOpen())
        return;
    if (!m_done)
        sqlite3_exec(m_connection.handle(), "ROLLBACK TO zembra_change; RELEASE zembra_change", nullptr,
                     nullptr, nullptr);
    if (m_began && !sqlite3_get_autocommit(m_connection.handle()))
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    m_connection.execute("RELEASE zembra_change");
    m_done = true;
    if (m_began) {
        m_connection.execute("COMMIT");
        m_began = false;
    }
}
