#pragma once

#include "data/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct TableColumns;

// Merges another database of this program into the open one: its contacts
// with their groups, its tasks and memos with their owners. Groups and users
// are carried by name, compared as the database compares them: one of the
// same name in the open book is used, or one is created under the very name
// the source stores. The source is outside input: it is opened read-only through a
// connection of its own on which nothing it defines (views, triggers,
// computed columns) can run, and only the stored rows of its plain tables are
// read. They are read a batch at a time, each batch written before the next
// is read, so what is held does not grow with the source; the source is held
// at one moment of its history from the count to the end of the merge.
// Everything is written in one transaction: all or nothing.
class DatabaseMerge
{
  public:
    // Opens the source and checks its tables. Throws DbError, with the reason
    // in the interface language, when the file is the open database itself
    // (under any name), is missing, cannot be opened or is not a database of
    // this program, or when a table it would read is a view, a virtual table
    // or holds a computed column, or the file defines a trigger.
    explicit DatabaseMerge(const QString &path);
    ~DatabaseMerge();

    // Whether the file holds this program's tables, read as a source is read
    // (through the same guard, read-only, nothing it defines run, never
    // beside the open book's files), every table the program uses checked.
    // Throws DbError, with the reason in the interface language, when not.
    static void checkIsBook(const QString &path);

    // Checks the source and counts its records, reading its groups and users.
    // keepGoing is called every so often while it reads, with the number of
    // rows read so far; when it returns false the read stops and read()
    // returns false. Throws DbError, with the reason in the interface
    // language, when the file cannot be read or the engine finds it damaged.
    bool read(const std::function<bool(qint64 rowsRead)> &keepGoing = {});

    int contactCount() const { return int(m_contactCount); }
    int taskCount() const { return int(m_taskCount); }
    int memoCount() const { return int(m_memoCount); }

    // The source's rows read at once, and so held, while run() writes them.
    static constexpr std::size_t kBatchRows = 1000;
    // The most rows the last run() held at once: never more than a batch.
    qint64 mostRowsHeld() const { return m_mostRowsHeld; }

    struct Outcome
    {
        QStringList groupsCreated; // names, in the order they were created
        QStringList usersCreated;
        int contactsWithoutGroup = 0; // left out: their group is not in the source
        int recordsToCurrentUser = 0; // tasks and memos whose owner is not in the source
        int usersRefused = 0;         // not created (a name no login can match, or a password no
                                      // login can verify):
                                      // their records are the importing user's
        int rowsRefused = 0;          // rows the database would not take
    };

    enum Phase { Contacts, Tasks, Memos };
    // Told after each row how many of its phase's rows are done; false stops the merge.
    using Progress = std::function<bool(Phase phase, int done, int total)>;
    // Asked once every row is written, before the change is stored for good:
    // false undoes it as a stop does; after true it is stored whatever follows.
    using BeyondUndo = std::function<bool()>;

    // Writes the source's records (read() first if it was not called), then
    // lets go of the file. Nothing, with the book as it was, when progress or
    // beyondUndo said stop. Throws DbError, with the reason in the interface
    // language, when the source cannot be read or the change cannot be made,
    // leaving the book as it was.
    std::optional<Outcome> run(const Progress &progress = {}, const BeyondUndo &beyondUndo = {});

    // How a source whose read-only opening the engine refused can still be
    // read. A book in write-ahead-log mode in a folder where nothing can be
    // written has no index file (-shm) and cannot get one. Without pending
    // changes in its log (-wal) the database file holds everything, and no
    // program has it open (that program would have made the index), so it is
    // read as a file that cannot change. Pending changes could only be read
    // through the index: such a file is refused, saying so. A file whose
    // journal holds a change its writer never finished is read from a copy
    // on which that change is undone.
    enum class Access { Fails, Immutable, LogUnreadable, RolledBackCopy };
    static Access accessAfterRefusal(int engineCode, bool logIndexExists, qint64 logSize);

  private:
    struct Contact
    {
        QStringList values; // the sixteen columns of cmdAdicionarNome before the group
        qint64 group = 0;
    };
    struct Owned
    {
        QStringList values; // the command's values before the owner
        QStringList after;  // and after it
        qint64 owner = 0;
    };
    struct User
    {
        QByteArray name;    // as stored, without the blanks around it
        QStringList values; // password and the six rights, as cmdAdicionarUser takes them after the name
    };
    struct NameMatch
    {
        qint64 id = 0;  // the book's row, 0 for none
        int equals = 0; // names with the same number compare equal
    };
    struct CloseSource
    {
        void operator()(sqlite3 *db) const;
    };

    enum class OpenAs { ReadOnly, Immutable, PrivateCopy };
    static QHash<QByteArray, NameMatch> matchNames(Connection &book, const char *sql,
                                                   const QList<QByteArray> &names);
    static qint64 insertNamed(const char *command, QByteArrayView name, const QStringList &rest);
    void open(OpenAs how, const QString &file);
    void openRolledBackCopy(const Connection::Files &files);
    int loadSchema();
    DatabaseMerge(const QString &path, std::initializer_list<TableColumns> tables, bool merging);
    void checkTables(std::initializer_list<TableColumns> tables);
    bool checkIntegrity();
    class Query;
    bool eachRow(const char *sql, const std::function<void(sqlite3_stmt *)> &visit);
    // The rows of 'sql', made by 'make', read a batch at a time and each
    // given to 'write' before the next batch is read; false when 'write' said
    // stop.
    template <typename Row>
    bool eachBatch(const char *sql, Row (*make)(sqlite3_stmt *),
                   const std::function<bool(const Row &)> &write);
    [[noreturn]] void failReading(int engineCode, int systemError) const;
    qint64 groupFor(qint64 sourceGroup, Outcome &outcome);
    qint64 ownerFor(qint64 sourceOwner, Outcome &outcome);
    void handOverToFirstUser();

    QString m_path;
    std::unique_ptr<QTemporaryDir> m_copyFolder;    // the copy read in place of the file, if any
    std::unique_ptr<sqlite3, CloseSource> m_source; // until run() is done
    bool m_read = false;
    bool m_stopped = false; // keepGoing said stop

    qint64 m_contactCount = 0;
    qint64 m_taskCount = 0;
    qint64 m_memoCount = 0;
    qint64 m_mostRowsHeld = 0;
    QHash<qint64, QByteArray> m_groups; // source ID -> name, as stored
    QHash<qint64, User> m_users;        // source ID -> row

    // During run(): the book's groups and users for the source's names, source
    // IDs already carried, and the groups and users created (by their names'
    // NameMatch::equals).
    QHash<QByteArray, NameMatch> m_groupNames;
    QHash<QByteArray, NameMatch> m_userNames;
    QHash<qint64, qint64> m_groupIds;
    QHash<qint64, qint64> m_userIds;
    QHash<int, qint64> m_groupsCreated;
    QHash<int, qint64> m_usersCreated;
    QList<qint64> m_createdUsers;
};
