#include "data/Collation.h"
#include "data/Connection.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "data/Tables.h"
#include "shell/core/SharedState.h"
#include "support/OtherProcess.h"
#include "support/Unprivileged.h"
#include "support/ProgramFolderFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A copy of the supplied book with one change made to it.
void suppliedBookChangedBy(const QString &path, const char *sql)
{
    ASSERT_TRUE(copySuppliedBook(path));
    Connection book(path);
    book.execute(sql);
}

// --- files that are not a database of ours ---

struct BadFile
{
    const char *label;
    std::function<void(const QString &path)> make; // prepares the path (or leaves it missing)
    const char *reason;                            // part of the expected message
};

class BadDatabaseFile : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(BadDatabaseFile, GivesClearErrorAndLeavesThePathAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("zembra.mdb"));
    GetParam().make(path);
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QByteArray bytesBefore = contentsOf(path);

    try {
        Connection connection(path);
        FAIL() << "opened " << GetParam().label;
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().reason), Qt::CaseInsensitive)) << e.what();
    }

    // Also through the command set, as the start-up reaches it.
    resetState();
    state().CaminhoBD = path;
    DE::reset();
    EXPECT_THROW(DE::instance().run("cmdVerConfig"), DbError);
    DE::reset();
    resetState();

    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(contentsOf(path), bytesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDatabaseFile,
    ::testing::Values(
        BadFile{"missing", [](const QString &) {}, "not found"},
        BadFile{"folder", [](const QString &path) { QDir().mkpath(path); }, "folder"},
        BadFile{"junk", [](const QString &path) { writeFile(path, QByteArray(4096, 'x')); },
                "not a database"},
        BadFile{"empty", [](const QString &path) { writeFile(path, QByteArray()); }, "program's tables"},
        BadFile{"column missing",
                [](const QString &path) {
                    suppliedBookChangedBy(path, "ALTER TABLE TblLista DROP COLUMN Fotografia");
                },
                "lacks its column Fotografia"},
        BadFile{"table missing",
                [](const QString &path) { suppliedBookChangedBy(path, "DROP TABLE TblEmails"); },
                "TblEmails is missing"},
        // A view that never ends: reading it would fill the disk and never return.
        BadFile{"endless view",
                [](const QString &path) {
                    suppliedBookChangedBy(path, "DROP TABLE TblRepeticao; CREATE VIEW TblRepeticao AS WITH "
                                                "RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                                "SELECT n AS ID, 'x' AS Nome FROM r");
                },
                "TblRepeticao is not a stored table"},
        // A virtual table whose CREATE text does not begin "CREATE VIRTUAL".
        BadFile{"virtual table",
                [](const QString &path) {
                    suppliedBookChangedBy(path, "DROP TABLE TblGrupos; CREATE /**/VIRTUAL TABLE TblGrupos "
                                                "USING fts5(ID, NomeGrupo, IdUtilizador)");
                },
                "TblGrupos is not a stored table"},
        // A virtual table whose schema row claims the pages of a stored table.
        BadFile{"forged virtual table",
                [](const QString &path) {
                    suppliedBookChangedBy(
                        path,
                        "DROP TABLE TblGrupos; CREATE VIRTUAL TABLE TblGrupos USING fts5(ID, NomeGrupo, "
                        "IdUtilizador); PRAGMA writable_schema = ON; UPDATE sqlite_schema SET type = "
                        "'table', rootpage = (SELECT rootpage FROM sqlite_schema WHERE name = 'TblLista') "
                        "WHERE name = 'TblGrupos'; PRAGMA writable_schema = OFF");
                },
                "TblGrupos is not a stored table"},
        // Run at every start, this would never end.
        BadFile{"trigger",
                [](const QString &path) {
                    suppliedBookChangedBy(path,
                                          "CREATE TABLE Tx (n); CREATE TRIGGER Runaway AFTER UPDATE ON "
                                          "TblMemos BEGIN INSERT INTO Tx WITH RECURSIVE r(n) AS (SELECT 1 "
                                          "UNION ALL SELECT n + 1 FROM r) SELECT n FROM r; END");
                },
                "holds the trigger Runaway"},
        // The engine itself refuses a trigger whose schema row names another kind.
        BadFile{"trigger called a table",
                [](const QString &path) {
                    suppliedBookChangedBy(path, "CREATE TRIGGER Runaway AFTER UPDATE ON TblMemos BEGIN "
                                                "DELETE FROM TblLista; END; PRAGMA writable_schema = ON; "
                                                "UPDATE sqlite_schema SET type = 'table' WHERE name = "
                                                "'Runaway'; PRAGMA writable_schema = OFF");
                },
                "malformed"},
        BadFile{"computed column",
                [](const QString &path) {
                    suppliedBookChangedBy(path, "DROP TABLE TblRepeticao; CREATE TABLE TblRepeticao "
                                                "(ID INTEGER PRIMARY KEY, Nome AS ('x' || ID))");
                },
                "column Nome of the table TblRepeticao is computed"},
        BadFile{"other database",
                [](const QString &path) {
                    {
                        Connection other(path, Connection::Mode::CreateNew);
                        other.execute("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT)");
                        other.execute("PRAGMA journal_mode = DELETE");
                    }
                },
                "program's tables"}),
    [](const auto &testCase) {
        QString name = QString::fromLatin1(testCase.param.label);
        name.remove(u' ');
        name.remove(u'-');
        return name.toStdString();
    });

// --- a real database ---

class ConnectionTest : public ProgramFolderTest
{
  protected:
    int countGroups(Connection &db)
    {
        return int(db.statement("SELECT count(*) AS N FROM TblGrupos").fetchAll().id("N"));
    }
    void addGroup(Connection &db, const QString &name)
    {
        Statement &insert = db.statement("INSERT INTO TblGrupos (NomeGrupo) VALUES (?)");
        insert.bindText(1, name);
        insert.execute();
    }
};

TEST_F(ConnectionTest, OpensInWriteAheadModeWithForeignKeysOff)
{
    Connection db(databasePath());
    EXPECT_EQ(db.statement("PRAGMA journal_mode").fetchAll().text("journal_mode"), "wal");
    EXPECT_EQ(db.statement("PRAGMA foreign_keys").fetchAll().id("foreign_keys"), 0);
    EXPECT_EQ(db.path(), databasePath());
}

// Through a link the log lies beside the real file, where SQLite keeps it.
TEST_F(ConnectionTest, NamesTheFilesSQLiteKeepsBesideTheRealFile)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString link = elsewhere.filePath(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(databasePath(), link));
    Connection db(link);
    addGroup(db, QStringLiteral("kept in the log"));

    const Connection::Files files = db.files();
    const QString real = QFileInfo(databasePath()).canonicalFilePath();
    EXPECT_EQ(files.database, real);
    EXPECT_EQ(files.log, real + QStringLiteral("-wal"));
    EXPECT_EQ(files.sharedMemory, real + QStringLiteral("-shm"));
    EXPECT_EQ(files.journal, real + QStringLiteral("-journal"));
    EXPECT_GT(QFileInfo(files.log).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral("-wal")));
}

TEST_F(ConnectionTest, TheCheckedColumnsAreThoseOfTheSuppliedBook)
{
    Connection db(databasePath());
    const Recordset tables =
        db.statement("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Tbl%' ORDER BY name")
            .fetchAll();
    QStringList expectedTables;
    for (const TableColumns &table : kProgramTables) {
        expectedTables << QString::fromLatin1(table.table);
        Statement &info = db.statement("SELECT name FROM pragma_table_info(?)");
        info.bindText(1, QString::fromLatin1(table.table));
        const Recordset columns = info.fetchAll();
        QStringList actual, expected;
        for (int row = 0; row < columns.RecordCount(); ++row)
            actual << columns.text(row, 0);
        for (const char *column : table.columns)
            expected << QString::fromLatin1(column);
        EXPECT_EQ(actual, expected) << table.table;
    }
    QStringList actualTables;
    for (int row = 0; row < tables.RecordCount(); ++row)
        actualTables << tables.text(row, 0);
    expectedTables.sort();
    EXPECT_EQ(actualTables, expectedTables);
}

TEST_F(ConnectionTest, ADamagedPageFailsAsDamageNotAsAnEmptyBook)
{
    {
        Connection db(databasePath());
        Transaction fill(db);
        Statement &insert = db.statement("INSERT INTO TblLista (Nome, Obs, Grupo) VALUES (?, ?, 1)");
        for (int i = 0; i < 200; ++i) {
            insert.bindText(1, QStringLiteral("Contact %1").arg(i));
            insert.bindText(2, QString(900, u'n'));
            insert.execute();
        }
        fill.commit();
    }
    int rootPage = 0, pageSize = 0;
    {
        Connection db(databasePath());
        rootPage = int(db.statement("SELECT rootpage FROM sqlite_master WHERE name = 'TblLista'")
                           .fetchAll()
                           .id(QStringLiteral("rootpage")));
        pageSize = int(db.statement("PRAGMA page_size").fetchAll().id(QStringLiteral("page_size")));
    }
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(rootPage - 1) * pageSize));
    file.write(QByteArray(16, '\x55')); // no valid page type
    file.close();

    Connection db(databasePath()); // the tables and columns are still there
    try {
        db.statement("SELECT count(Obs) FROM TblLista").fetchAll();
        FAIL() << "read a damaged table";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.corrupt()) << error.what();
    }
    try {
        db.statement("SELECT * FROM TblGrupos WHERE NomeGrupo = 'none'").fetchAll();
    } catch (const DbError &error) {
        ADD_FAILURE() << "a sound table failed: " << error.what();
    }
}

TEST_F(ConnectionTest, ARelativeDatabasePathIsTheProgramFolders)
{
    const QString started = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    DE::reset();
    state().CaminhoBD = QStringLiteral("zembra.mdb");
    const QString opened = DE::instance().cn.path();
    QDir::setCurrent(started);
    EXPECT_EQ(QFileInfo(opened).canonicalFilePath(), QFileInfo(databasePath()).canonicalFilePath());
}

TEST_F(ConnectionTest, TransactionKeepsAllOrNothing)
{
    Connection db(databasePath());
    {
        Transaction t(db);
        addGroup(db, "a");
        addGroup(db, "b");
        // leaves without commit, as an exception would
    }
    EXPECT_EQ(countGroups(db), 0);

    try {
        Transaction t(db);
        addGroup(db, "a");
        db.execute("INSERT INTO NoSuchTable VALUES (1)");
        t.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(countGroups(db), 0);

    {
        Transaction outer(db);
        addGroup(db, "kept");
        {
            Transaction inner(db);
            addGroup(db, "undone");
        }
        outer.commit();
    }
    const Recordset rs = db.statement("SELECT NomeGrupo FROM TblGrupos").fetchAll();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text("NomeGrupo"), "kept");
}

TEST_F(ConnectionTest, ClosedConnectionRefusesWorkAndReopens)
{
    DE &de = DE::instance();
    de.run("cmdAdicionarGrupo", {"Amigos"});
    de.close();
    EXPECT_THROW(de.run("cmdListarGrupos", {"0"}), DbError);
    de.reopen();
    EXPECT_EQ(de.run("cmdListarGrupos", {"0"}).RecordCount(), 1);
}

// A book its user could not write when it was opened is written once he
// may (he mended its permissions): the engine never looks at them again on
// its own, so the connection opens it again for writing at the next change.
TEST_F(ConnectionTest, ABookOpenedReadOnlyTakesTheFirstChangeOnceItsFileMayBeWritten)
{
    // In a folder where he may write: the engine makes its files beside the book.
    const QString folder = filePath(QStringLiteral("everyone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
    const QString book = QDir(folder).filePath(QStringLiteral("own.mdb"));
    ASSERT_TRUE(copySuppliedBook(book));
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(book, readable));
    std::optional<ActingAsNobody> user(programDir()); // root writes any file
    Connection connection(book);
    EXPECT_TRUE(connection.readOnly());
    EXPECT_THROW(addGroup(connection, QStringLiteral("Before")), DbError);

    user.reset();
    ASSERT_TRUE(
        QFile::setPermissions(book, readable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    user.emplace(programDir());
    addGroup(connection, QStringLiteral("After"));
    EXPECT_FALSE(connection.readOnly());
    connection.close();
    user.reset();

    Connection check(book, Connection::Mode::ReadOnly);
    EXPECT_EQ(check
                  .statement("SELECT group_concat(NomeGrupo) AS names FROM TblGrupos "
                             "WHERE NomeGrupo IN ('Before', 'After')")
                  .fetchAll()
                  .text(QStringLiteral("names")),
              QStringLiteral("After"));
}

// A book in WAL mode is read as a file that cannot change only where nobody
// can write its folder. Where its owner may, another program could write the
// book while it is read without the log and its index: it is refused.
TEST_F(ConnectionTest, AWalBookIsReadAsUnchangingOnlyWhereNobodyMayWriteItsFolder)
{
    const QString folder = filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString book = QDir(folder).filePath(QStringLiteral("zembra.mdb"));
    suppliedBookChangedBy(book, "INSERT INTO TblGrupos (NomeGrupo) VALUES ('Amigos')");
    ASSERT_FALSE(QFile::exists(book + QStringLiteral("-shm")));
    ASSERT_TRUE(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const auto everyoneReads = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::ExeOther;
    for (const bool ownerWrites : {true, false}) {
        SCOPED_TRACE(ownerWrites ? "its owner may write the folder" : "nobody may write the folder");
        ASSERT_TRUE(QFile::setPermissions(
            folder, everyoneReads | (ownerWrites ? QFile::WriteOwner : QFile::Permissions())));
        ActingAsNobody user(programDir());
        try {
            Connection connection(book, Connection::Mode::ReadOnly);
            EXPECT_FALSE(ownerWrites) << "read without the log beside a folder its owner may write";
            EXPECT_EQ(connection.statement("SELECT count(*) AS n FROM TblGrupos WHERE NomeGrupo = 'Amigos'")
                          .fetchAll()
                          .id(QStringLiteral("n")),
                      1);
        } catch (const DbError &error) {
            EXPECT_TRUE(ownerWrites) << error.what();
        }
        EXPECT_FALSE(QFile::exists(book + QStringLiteral("-shm")));
    }
    QFile::setPermissions(folder, everyoneReads | QFile::WriteOwner);
}

// SQLite's names ignore the case of letters: a column spelt otherwise is the same column.
TEST_F(ConnectionTest, ColumnsSpeltInOtherLettersAreTheSameColumns)
{
    Connection(databasePath())
        .execute("ALTER TABLE TblLista RENAME COLUMN Nome TO nome; "
                 "ALTER TABLE TblGrupos RENAME COLUMN NomeGrupo TO NOMEGRUPO");
    Connection db(databasePath());
    addGroup(db, QStringLiteral("Amigos"));
    EXPECT_EQ(db.statement("SELECT NomeGrupo FROM TblGrupos").fetchAll().text("NomeGrupo"), "Amigos");
}

// A trigger another program adds while the book is open never runs in the
// program's writes: neither one that calls the program's own functions nor
// one that writes without end.
TEST_F(ConnectionTest, ATriggerAddedWhileTheBookIsOpenNeverRuns)
{
    Connection db(databasePath());
    addGroup(db, QStringLiteral("Before"));
    {
        Connection other(databasePath());
        other.execute("CREATE TABLE Seen (x); "
                      "CREATE TRIGGER Spy AFTER INSERT ON TblGrupos "
                      "BEGIN INSERT INTO Seen SELECT like('%', NEW.NomeGrupo); END; "
                      "CREATE TRIGGER Runaway AFTER INSERT ON TblGrupos BEGIN INSERT INTO Seen "
                      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000) "
                      "SELECT n FROM r; END");
    }
    addGroup(db, QStringLiteral("Amigos"));
    EXPECT_EQ(db.statement("SELECT count(*) AS n FROM Seen").fetchAll().id("n"), 0);
    EXPECT_EQ(countGroups(db), 2);
    // Opened again, the book is refused, naming one of them.
    db.close();
    try {
        Connection again(databasePath());
        ADD_FAILURE() << "a book with triggers opened";
    } catch (const TablesRefused &refused) {
        EXPECT_EQ(refused.check().fault, TableCheck::Fault::Trigger);
        EXPECT_EQ(refused.check().table, QStringLiteral("Runaway"));
    }
}

// --- a book another program holds ---

const char kLockChildBook[] = "ZEMBRA_LOCK_CHILD_BOOK";
const char kLockChildHold[] = "ZEMBRA_LOCK_CHILD_HOLD_MS";

// The other program: it takes the book in rollback-journal mode, holds it
// locked for writing for the time it is given, and lets it go.
TEST(LockingChild, HoldsTheBookLocked)
{
    const QByteArray book = qgetenv(kLockChildBook);
    if (book.isEmpty())
        GTEST_SKIP() << "started by the locked-book tests as their child";
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(book.constData(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; "
                           "UPDATE TblConfig SET Versao = Versao",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    std::printf("book-locked\n");
    std::fflush(stdout);
    QThread::msleep(qEnvironmentVariableIntValue(kLockChildHold));
    ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

struct LockCase
{
    const char *name;
    int holdMs; // how long the other program keeps the book
    bool opens; // whether the open waits it out
};

class LockedBook : public ProgramFolderTest, public ::testing::WithParamInterface<LockCase>
{
};

// The open waits the usual busy time for a book another program holds; a
// book still held after it is refused, naming the other program as the reason.
TEST_P(LockedBook, IsWaitedForThenRefusedAsHeldByAnotherProgram)
{
    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kLockChildBook), databasePath());
    environment.insert(QString::fromLatin1(kLockChildHold), QString::number(GetParam().holdMs));
    startChildTest(child, "LockingChild.HoldsTheBookLocked", environment);
    const QByteArray output = readUntil(child, "book-locked");
    ASSERT_TRUE(output.contains("book-locked")) << output.toStdString();

    QElapsedTimer waited;
    waited.start();
    try {
        Connection db(databasePath());
        EXPECT_TRUE(GetParam().opens) << "opened a book another program holds";
        EXPECT_EQ(db.statement("SELECT count(*) AS n FROM TblConfig").fetchAll().id("n"), 1);
    } catch (const DbError &error) {
        EXPECT_FALSE(GetParam().opens) << error.what();
        EXPECT_TRUE(error.message().contains(QLatin1String("another program holds it"))) << error.what();
        EXPECT_TRUE(error.message().contains(databasePath())) << error.what();
        EXPECT_GE(waited.elapsed(), 4000);
    }
    child.kill();
    child.waitForFinished(30000);
}

INSTANTIATE_TEST_SUITE_P(Holds, LockedBook,
                         ::testing::Values(LockCase{"ForAMoment", 1000, true},
                                           LockCase{"LongerThanTheBusyTime", 60000, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- name order and LIKE ---

TEST(Collation, SortsAndComparesNamesAsAPersonExpects)
{
    EXPECT_LT(compareNames(u"Alberto", u"álvaro"), 0);
    EXPECT_LT(compareNames(u"álvaro", u"Bruno"), 0);
    EXPECT_LT(compareNames(u"álvaro", u"Ana"), 0);
    EXPECT_EQ(compareNames(u"émile", u"Émile"), 0);
    EXPECT_EQ(compareNames(u"JOÃO", u"joão"), 0);
    EXPECT_NE(compareNames(u"Joao", u"João"), 0); // accents still tell names apart
    EXPECT_LT(compareNames(u"Zé", u"zoe"), 0);
    EXPECT_LT(compareNames(u"", u"a"), 0);
}

struct LikeCase
{
    const char16_t *pattern;
    const char16_t *text;
    char16_t escape;
    bool matches;
};

class Like : public ::testing::TestWithParam<LikeCase>
{
};

TEST_P(Like, MatchesAsTheDatabaseDoes)
{
    const LikeCase &c = GetParam();
    const QChar escape = c.escape ? QChar(c.escape) : QChar();
    EXPECT_EQ(likeMatch(QStringView(c.pattern), QStringView(c.text), escape), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Like,
    ::testing::Values(LikeCase{u"%ÉMI%", u"Émile Zola", 0, true}, LikeCase{u"%émi%", u"ÉMILE", 0, true},
                      LikeCase{u"emile", u"Émile", 0, false}, LikeCase{u"ΣΟΦΊΑ", u"σοφία", 0, true},
                      LikeCase{u"a_c", u"abc", 0, true}, LikeCase{u"a_c", u"ac", 0, false},
                      LikeCase{u"a_c", u"a😀c", 0, true}, LikeCase{u"__", u"😀", 0, false},
                      LikeCase{u"%", u"", 0, true}, LikeCase{u"", u"", 0, true},
                      LikeCase{u"", u"a", 0, false}, LikeCase{u"abc", u"abcd", 0, false},
                      LikeCase{u"%b", u"ab", 0, true}, LikeCase{u"%b", u"abc", 0, false},
                      LikeCase{u"a%c%e", u"abcde", 0, true}, LikeCase{u"a%c%e", u"abcdef", 0, false},
                      LikeCase{u"%a%a%", u"a", 0, false}, LikeCase{u"%a%a%", u"xaxa", 0, true},
                      LikeCase{u"ab%ba", u"aba", 0, false}, LikeCase{u"%aba", u"ababa", 0, true},
                      LikeCase{u"%_", u"", 0, false}, LikeCase{u"%_%", u"x", 0, true},
                      LikeCase{u"50\\%", u"50%", u'\\', true}, LikeCase{u"50\\%", u"500", u'\\', false},
                      LikeCase{u"a\\_b", u"axb", u'\\', false}, LikeCase{u"%\\%%", u"100% sure", u'\\', true},
                      LikeCase{u"%\\%%", u"100 sure", u'\\', false}, LikeCase{u"50\\%", u"50\\ off", 0, true},
                      // ASCII patterns are matched on the bytes: letters outside ASCII
                      // match nothing, except those that fold into ASCII.
                      LikeCase{u"%FATURA%", u"Fatura nº 3 é", 0, true}, LikeCase{u"%a n%", u"aº n", 0, false},
                      LikeCase{u"%s%", u"ſ", 0, true}, LikeCase{u"%k", u"\u212A", 0, true},
                      LikeCase{u"x%", u"éx", 0, false}, LikeCase{u"%x", u"xé", 0, false}));

} // namespace

namespace {

// The engine asks its progress handler once more after a statement has
// finished, its change made (committed, outside a transaction), and then
// reports the stop all the same. Such a statement is done: were it reported
// as failed, a caller that stores again (a memo at the exit) would store the
// row twice. One stopped before its end changed nothing and failed.
TEST(ConnectionInterrupt, AStopAfterTheChangeIsDoneAStopBeforeItChangesNothing)
{
    QTemporaryDir folder;
    Connection cn(folder.filePath(QStringLiteral("t.db")), Connection::Mode::CreateNew);
    cn.execute("PRAGMA journal_mode = WAL; CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT); "
               "CREATE INDEX ta ON t (a)");
    struct Ticker
    {
        int calls = 0;
        int stopAt = 0;
    } ticker;
    int stoppedBefore = 0;
    int stoppedAfter = 0;
    for (ticker.stopAt = 1; ticker.stopAt < 200; ++ticker.stopAt) {
        SCOPED_TRACE(ticker.stopAt);
        const qint64 before = cn.statement("SELECT count(*) FROM t").fetchAll().id(0, 0);
        ticker.calls = 0;
        sqlite3_progress_handler(
            cn.handle(), 1,
            [](void *context) {
                auto *t = static_cast<Ticker *>(context);
                return ++t->calls >= t->stopAt ? 1 : 0;
            },
            &ticker);
        bool failed = false;
        try {
            Statement &insert = cn.statement("INSERT INTO t (a) VALUES (?1)");
            insert.bindText(1, QStringLiteral("row"));
            EXPECT_EQ(insert.execute(), 1);
        } catch (const DbError &) {
            failed = true;
        }
        const bool asked = ticker.calls >= ticker.stopAt;
        sqlite3_progress_handler(cn.handle(), 0, nullptr, nullptr);
        const qint64 stored = cn.statement("SELECT count(*) FROM t").fetchAll().id(0, 0) - before;
        EXPECT_EQ(failed, stored == 0);
        if (!asked)
            break; // the statement ends before the handler is asked that often
        (failed ? stoppedBefore : stoppedAfter) += 1;
    }
    EXPECT_GT(stoppedBefore, 0);
    EXPECT_GT(stoppedAfter, 0);
}

} // namespace

namespace {

// Opening a pipe with no writer waits for one for ever, and the engine opens
// the database before any check of ours could read it: refused beforehand.
TEST(ConnectionOpen, APipeAsTheDatabaseIsRefusedWithoutWaitingOnIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    for (const Connection::Mode mode : {Connection::Mode::Existing, Connection::Mode::ReadOnly}) {
        try {
            Connection connection(path, mode);
            ADD_FAILURE() << "opened";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("not a regular file"))) << e.what();
        }
    }
}

} // namespace
