#pragma once

#include "data/DbError.h"
#include "data/Recordset.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;
struct TableColumns;

// What keeps a database file from being read as the program's tables.
struct TableCheck
{
    enum class Fault {
        None,
        Unreadable,
        TableMissing,
        TableNotStored,
        ColumnMissing,
        ColumnNotStored,
        PagesShared,
        Trigger
    };
    Fault fault = Fault::None;
    int engineCode = 0;  // Unreadable: the engine's extended result code
    int systemError = 0; // Unreadable: the system's error number behind it, 0 for none
    QString table;       // as the program names it; for Trigger, the trigger's name;
                         // for PagesShared, the first of the two that claim one root page
    QString column;      // for PagesShared, the other one
};

// The one rule for reading a file as the program's tables, for the open book
// and for a merge source alike: each table is a stored table as the engine
// reports it (a b-tree of its own, not a view or a virtual table, whatever its
// CREATE text or its schema row says), each column one of its stored columns,
// not a computed one, no two tables or indexes claim the same root page (a
// forged schema row that would read one table's rows as another's), and the
// file defines no trigger; names are compared as SQLite compares them. Only
// the schema is read, never a table's pages, so its cost does not grow with
// the book: nothing the file defines runs.
TableCheck checkStoredTables(sqlite3 *db, std::initializer_list<TableColumns> tables);

// A file refused by that rule, with the fault for a message in the interface
// language; what() says it in English, naming the file.
class TablesRefused : public DbError
{
  public:
    TablesRefused(const TableCheck &check, const QString &message)
        : DbError(message, check.engineCode), m_check(check)
    {
    }
    const TableCheck &check() const { return m_check; }

  private:
    TableCheck m_check;
};
// Makes every statement on the handle stop (SQLITE_INTERRUPT) when a
// termination signal asks the program to end: a statement that never ends (a
// trigger that loops) cannot keep the program from its exit. Every connection
// of the program, and any handle it opens, gets it. A statement stopped midway
// has its changes undone; but the engine also asks once its statement has
// finished, its changes made (and committed, outside a transaction), and then
// still reports SQLITE_INTERRUPT: such a statement's changes stand. Statement
// counts it as done (see stepRow), so a store is never reported as failed
// after it was made, and tried again. A handle used without Statement (a
// merge source, a backup) only reads, or writes a file it throws away.
void interruptOnTermination(sqlite3 *db);

// The current row of a running statement, read in place: valid only during
// the call it is passed to. Columns by position, as sqlite3 numbers them.
class RowReader
{
  public:
    explicit RowReader(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    int column(const char *name) const; // -1 when the row has no such column
    bool isNull(int column) const;
    qint64 integer(int column) const;
    QByteArrayView utf8(int column) const;

  private:
    sqlite3_stmt *m_stmt;
};

// One prepared statement, kept by its connection and reused. Every run binds,
// steps to the end and resets, so a statement never holds a lock between runs.
class Statement
{
  public:
    Statement(sqlite3 *db, const QByteArray &sql, const QString &label);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int parameterCount() const;
    bool readsOnly() const;                         // changes nothing in the database
    void bindText(int index, const QString &value); // 1-based, as in SQL
    void bindInt(int index, qint64 value);
    // Text as it is stored elsewhere, byte for byte, well-formed UTF-8 or not.
    void bindUtf8(int index, QByteArrayView value);

    Recordset fetchAll(); // all rows, then reset
    // Each row in turn, read in place without copying (for scans of the whole
    // book, where a Recordset of every row would cost more than the work), then reset.
    void forEachRow(const std::function<void(const RowReader &)> &visit);
    int execute(); // runs to the end and returns the number of rows changed

    sqlite3_stmt *handle() const { return m_stmt; }

  private:
    [[noreturn]] void fail(int rc) const;
    // True on a row, false at the end; throws (and resets) on a failure. A
    // statement whose changes were made before an interrupt came has ended.
    bool stepRow();
    void resetAfterRun();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_label;            // command name or SQL, for error messages
    qint64 m_changesBefore = 0; // the connection's changes when the run began
};

// The connection to the database file. It opens only an existing file that
// holds the program's tables, and never creates or changes anything at a path
// that does not (CreateNew is for the tools that build a database). It takes
// no lock of its own: one thread at a time may use it.
class Connection
{
  public:
    // ReadOnly opens an existing database of the program for reading only.
    enum class Mode { Existing, CreateNew, ReadOnly };

    Connection() = default;
    explicit Connection(const QString &path, Mode mode = Mode::Existing);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const QString &path, Mode mode = Mode::Existing);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Whether the engine opened the book for reading only (asked to, or its
    // file could not be written then).
    bool readOnly() const;
    // Whether no change can be stored in the book as it is open now: the
    // engine holds it for reading only, or, in the older rollback-journal
    // mode, its folder cannot take the journal that every change writes.
    bool cannotStore() const;

    // The connection string: the database file it opens.
    const QString &path() const { return m_path; }

    // The files SQLite keeps for the open database, as SQLite itself names
    // them (beside the real file when the path is a link): never derive them
    // from path().
    struct Files
    {
        QString database, log, sharedMemory, journal;
    };
    Files files() const { return filesOf(requireOpen()); }
    // The same for a handle opened without this class.
    static Files filesOf(sqlite3 *db);

    // Prepared on first use and kept until the connection closes.
    Statement &statement(const QByteArray &sql, const QString &label = QString());
    // The same for a command whose name and SQL live as long as the program
    // (the command table): found by the address of its name, so a run copies
    // and compares no text. Each name has a statement of its own.
    Statement &statement(const char *staticSql, const char *staticName);
    // Runs SQL without parameters or rows (several statements allowed).
    void execute(const QByteArray &sql);
    qint64 lastInsertId() const;
    int changes() const; // rows changed by the last statement that wrote
    sqlite3 *handle() const { return m_db; }

    // What a statement does when another program holds a lock it needs: it
    // tries again for at most 'ms', calling 'meanwhile' between tries. A
    // termination signal ends the wait at once.
    struct LockWait
    {
        int ms = 5000;
        std::function<void()> meanwhile;
    };
    LockWait setLockWait(LockWait wait); // returns the wait it replaces
    // Undoes whatever change is under way on this connection, every
    // savepoint with it: for an end that comes from under the program, where
    // the code that began the change never runs again to end it.
    void abandonChangeUnderWay();

  private:
    friend class Transaction;
    static int waitForLock(void *connection, int tries);
    sqlite3 *requireOpen() const;
    // A book the engine opened for reading only, because its file could not
    // be written then, is opened again once it can be: the engine never
    // looks at the file's permissions again on its own. Only between
    // changes and reads, so no transaction or row under way is lost; the
    // statements prepared before are gone.
    bool reopenedForWriting();
    // The cached statement 'find' gives, prepared again on a book reopened
    // for writing when the statement is to write.
    template <typename Find> Statement &forItsWork(const Find &find);
    // How the engine is to read the book: as usual (with the locks and the
    // log that let other programs write it meanwhile), or as a file that
    // cannot change, which takes no lock and needs nothing beside it.
    enum class Reading { AsUsual, Unchanging };
    void openEngine(Mode mode, Reading reading);
    // Whether a book the engine could not read as usual (the first read's
    // check) may be read as unchanging: it is in WAL mode in a folder where
    // nobody can write (a medium mounted read-only, or a folder whose mode
    // lets no user write), so that no program can make its shared-memory
    // index, its log or a change; and nothing is left in its log.
    bool unchangingOnly(const TableCheck &firstRead) const;
    // Whether the book's file and its folder can be written now.
    bool writableNow() const;
    void configure(Mode mode);
    void checkTables() const; // every table and column the commands use
    // When the engine, holding the book for reading only, could not open a
    // file it needs beside it: why the book's folder cannot be written (the
    // system's error number), 0 when it can.
    int unwritableFolder() const;

    sqlite3 *m_db = nullptr;
    QString m_path;
    Mode m_mode = Mode::Existing;
    bool m_openedReadOnly = false; // asked to write, but the file could not be written at open
    std::map<QByteArray, std::unique_ptr<Statement>> m_statements;
    std::unordered_map<const char *, std::unique_ptr<Statement>> m_staticStatements;
    LockWait m_lockWait;
    QElapsedTimer m_waitingSince; // the lock wait under way
};

// A larger page cache while it lives, for a change of many rows: its pages
// stay in memory rather than being written out and read back before the
// commit. The connection's own size returns afterwards.
class LargeCache
{
  public:
    LargeCache(Connection &connection, int megabytes);
    ~LargeCache();
    LargeCache(const LargeCache &) = delete;
    LargeCache &operator=(const LargeCache &) = delete;

  private:
    Connection &m_connection;
    qint64 m_previous = 0;
};

// All or nothing: the changes made while it lives are kept only by commit().
// Nests: an inner guard that is not committed undoes only its own part.
class Transaction
{
  public:
    // Deferred takes the write lock at the first write. Immediate takes it at
    // once when it is the outermost, for a change that reads what it is about
    // to replace: no other connection can write between the read and the
    // write (a deferred one would fail at the write instead).
    enum class Start { Deferred, Immediate };
    explicit Transaction(Connection &connection, Start start = Start::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

  private:
    Connection &m_connection;
    bool m_done = false;
    bool m_began = false; // began the transaction with BEGIN IMMEDIATE, so ends it itself
};
