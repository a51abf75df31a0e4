// A signal asking the program to end (SIGTERM, SIGHUP, SIGINT) ends it as
// Exit does: memo text typed since the last store is stored, the book is
// closed cleanly, the exit code is 0; and it does so within seconds whatever
// the program is busy with (a statement that never ends, a wait on a book
// another program holds, the refusal of that book on the screen). Checked
// with real signals sent to the program, or to a child process running the
// program's own code.
#include "admin/Admin.h"
#include "contacts/frmAddEdit.h"
#include "data/Connection.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "data/Tables.h"
#include "organizer/Organizer.h"
#include "organizer/frmMemo.h"
#include "organizer/frmPopup.h"
#include "platform/gui/Tray.h"
#include "platform/TerminationSignals.h"
#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportPreview.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "transfer/Backup.h"
#include "transfer/Transfer.h"
#include "transfer/frmImportar.h"
#include "transfer/frmImportarMDB.h"
#include "ui/MsgBox.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"
#include "support/WindowManagerRun.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"
#include "ui/ProgressWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

const char kChildFolder[] = "ZEMBRA_SIGNAL_CHILD_FOLDER";
const QString kTyped = QStringLiteral("leite e ovos");

// A child's program as a user leaves it: a memo open with text typed and not
// yet stored, ending through its exit path at a termination signal.
frmMemo *memoWithTypedText()
{
    state().IDUtilizador = QStringLiteral("0");
    registerOrganizer();
    Program::endOnTerminationSignals();
    frmMemo *memo = frmMemo::novo(QStringLiteral("Compras"));
    QApplication::setActiveWindow(memo);
    memo->txtMemo->setFocus();
    QTest::keyClicks(memo->txtMemo, kTyped);
    return memo;
}

// The child: the program's end wiring, a memo with text typed and not yet
// stored, and the event loop, until a signal ends it. The tests below run it
// in a process of its own.
TEST(TerminationSignalChild, RunsUntilASignalEndsIt)
{
    const QString folder = childProgramFolder(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the termination signal tests as their child";
    frmMemo *memo = memoWithTypedText();
    ASSERT_FALSE(memo->cmdGuardar->isHidden()) << "the typed text must be unsaved";

    std::printf("signal-child-ready\n");
    std::fflush(stdout);
    EXPECT_EQ(QApplication::exec(), 0);
}

struct SignalCase
{
    const char *name;
    std::vector<int> sent; // sent one right after the other
};

class TerminationSignal : public ::testing::TestWithParam<SignalCase>
{
};

// The child on a copy of the supplied book in 'folder', started and ready
// for its signal: its output so far.
QByteArray startChild(QProcess &child, const QTemporaryDir &folder, const QString &book)
{
    EXPECT_TRUE(folder.isValid() && copySuppliedBook(book));
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kChildFolder), folder.path());
    startChildTest(child, "TerminationSignalChild.RunsUntilASignalEndsIt", environment);
    return readUntil(child, "signal-child-ready");
}

TEST_P(TerminationSignal, StoresTypedMemoTextAndClosesTheBook)
{
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    QProcess child;
    QByteArray output = startChild(child, folder, book);
    ASSERT_TRUE(output.contains("signal-child-ready")) << output.toStdString();
    // The book is in use, its log beside it.
    ASSERT_TRUE(QFileInfo::exists(book + QStringLiteral("-wal")));

    for (const int number : GetParam().sent)
        ASSERT_EQ(::kill(pid_t(child.processId()), number), 0);
    ASSERT_TRUE(child.waitForFinished(30000));
    output += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();

    // Closed cleanly: the log was folded into the book and removed.
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-wal")));
    Connection check(book);
    EXPECT_EQ(check.statement("PRAGMA integrity_check").fetchAll().textOrEmpty(0, 0), QStringLiteral("ok"));
    const Recordset memos = check.statement("SELECT Titulo, Descricao FROM TblMemos").fetchAll();
    ASSERT_EQ(memos.RecordCount(), 1);
    EXPECT_EQ(memos.textOrEmpty(0, 0), QStringLiteral("Compras"));
    EXPECT_EQ(memos.textOrEmpty(0, 1), kTyped);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         ::testing::Values(SignalCase{"Terminate", {SIGTERM}}, SignalCase{"HangUp", {SIGHUP}},
                                           SignalCase{"Interrupt", {SIGINT}},
                                           // A second signal while the end is under way changes nothing.
                                           SignalCase{"TwoInARow", {SIGTERM, SIGINT, SIGTERM}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A signal while another program holds the book: the memo cannot be stored,
// nobody is asked whether to stay, and the program ends as usual once the
// store has had its try.
TEST(TerminationSignalHeld, TriesOnceAndEndsWithoutAQuestion)
{
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    QProcess child;
    QByteArray output = startChild(child, folder, book);
    ASSERT_TRUE(output.contains("signal-child-ready")) << output.toStdString();

    Connection other(book);
    other.execute("BEGIN IMMEDIATE");
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    const bool ended = child.waitForFinished(30000);
    if (!ended)
        child.kill();
    output += child.readAllStandardOutput();
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    other.execute("ROLLBACK");
    // The memo as it was stored when it was made; the typed text could not be.
    const Recordset memos = other.statement("SELECT Titulo, Descricao FROM TblMemos").fetchAll();
    ASSERT_EQ(memos.RecordCount(), 1);
    EXPECT_EQ(memos.textOrEmpty(0, 0), QStringLiteral("Compras"));
    EXPECT_EQ(memos.textOrEmpty(0, 1), QString());
}

// The program itself in 'folder', on the offscreen platform or on the X
// server of 'display'.
void startProgram(QProcess &program, const QString &folder, const QString &display = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra"), {QStringLiteral("--folder"), folder});
    ASSERT_TRUE(program.waitForStarted());
}

// Closed cleanly: no log left beside the book, which passes its check.
void expectClosedCleanly(const QString &book)
{
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-wal")));
    // The program opens no book that holds a trigger: the test's own goes first.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "DROP TRIGGER IF EXISTS Forever", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    Connection check(book);
    EXPECT_EQ(check.statement("PRAGMA integrity_check").fetchAll().textOrEmpty(0, 0), QStringLiteral("ok"));
}

// How many of the process's open files are the book.
int bookHandles(qint64 pid, const QString &book)
{
    const QString canonical = QFileInfo(book).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    int count = 0;
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == canonical)
            ++count;
    }
    return count;
}

// A statement that never ends, as a trigger on 'table' may hold it.
QByteArray loopingTrigger(const char *when, const char *table)
{
    return QByteArray("CREATE TRIGGER Forever ") + when + " ON " + table +
           " BEGIN SELECT max(n) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
           "SELECT n FROM r); END";
}

// The program started on an X server of its own, where the test sees its
// refusal of the book show, and sends the signal then rather than after a
// while (which, on a loaded machine, once came before the program had even
// taken the signals over).
class TerminationSignalAtStart : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "needs Xvfb";
        QString why;
        display = startXServer(server, &why);
        ASSERT_FALSE(display.isEmpty()) << why.toStdString();
    }

    void TearDown() override
    {
        server.kill();
        server.waitForFinished(10000);
    }

    // Starts the program in 'folder' and waits until it shows why it cannot
    // open the book.
    void startUntilTheRefusalShows(QProcess &program, const QString &folder)
    {
        startProgram(program, folder, display);
        ASSERT_TRUE(waitForAWindowOf(program.processId(), display, 30000))
            << "no refusal showed\n"
            << program.readAllStandardError().toStdString();
    }

    QProcess server;
    QString display;
};

// The program meets a book it must refuse at start (a view that never ends
// in place of the contact table, which once kept it reading forever): it
// says why and waits, and a signal still ends it through its exit path.
TEST_F(TerminationSignalAtStart, EndsTheProgramThatRefusedABookOfViews)
{
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    QStringList columns;
    for (const TableColumns &table : kProgramTables) {
        if (QLatin1String(table.table) == QLatin1String("TblLista")) {
            for (const char *column : table.columns)
                columns << QStringLiteral("n AS %1").arg(QLatin1String(column));
        }
    }
    Connection(book).execute("DROP TABLE TblLista; CREATE VIEW TblLista AS WITH RECURSIVE r(n) AS "
                             "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT " +
                             columns.join(u',').toUtf8() + " FROM r");

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(startUntilTheRefusalShows(program, folder.path()));
    expectEndsOnSignal(program);
}

// A book holding a trigger that never ends on the memo table, which the
// start rewrites: the program refuses the book at start, so the trigger never
// runs, and the signal ends the program while it says why.
TEST_F(TerminationSignalAtStart, EndsTheProgramThatRefusedABookWithALoopingTrigger)
{
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    {
        Connection setUp(book);
        setUp.execute("INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, "
                      "FontSize, FontBold, FontItalic, CorFundo, Utilizador) "
                      "VALUES ('Compras', 'pão', 100, 100, 3000, 3000, 'Arial', '10', 'False', 'False', "
                      "12648447, 0)");
        setUp.execute(loopingTrigger("AFTER UPDATE", "TblMemos"));
    }
    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(startUntilTheRefusalShows(program, folder.path()));
    expectEndsOnSignal(program);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    expectClosedCleanly(book);
}

struct LockedStartCase
{
    const char *name;
    bool refusalShows; // the wait is over and the refusal is on the screen
};

class TerminationSignalOnALockedBook : public ::testing::TestWithParam<LockedStartCase>
{
};

// Another program holds the book locked for writing the whole time. The
// program waits for it, then says it cannot open it and waits for the user;
// the signal ends it at either moment. While the refusal shows, nothing of
// the program opens the book again (the task timer once did, freezing the
// window for the whole wait at every tick).
TEST_P(TerminationSignalOnALockedBook, EndsDuringTheWaitAndWhileTheRefusalShows)
{
    const LockedStartCase &c = GetParam();
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> other(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; "
                           "UPDATE TblConfig SET Remetente = 'held'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);

    QProcess program;
    startProgram(program, folder.path());
    const auto handles = [&] { return bookHandles(program.processId(), book); };
    // The program holds the book open while it waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handles() == 1; }, 30000)) << "never waited on the book";
    if (c.refusalShows) {
        // The wait is over when the program lets the book go; then, for a
        // second and a half, the book stays closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handles() == 0; }, 30000)) << "the wait never ended";
        for (int look = 0; look < 15; ++look) {
            EXPECT_EQ(handles(), 0) << "the book was opened again";
            QTest::qWait(100);
        }
    }
    expectEndsOnSignal(program);

    ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    expectClosedCleanly(book);
    Connection check(book);
    EXPECT_EQ(check.statement("SELECT Remetente FROM TblConfig").fetchAll().textOrEmpty(0, 0),
              QStringLiteral("held"));
}

INSTANTIATE_TEST_SUITE_P(Moments, TerminationSignalOnALockedBook,
                         ::testing::Values(LockedStartCase{"DuringTheWait", false},
                                           LockedStartCase{"WhileTheRefusalShows", true}),
                         [](const auto &info) { return std::string(info.param.name); });

const char kSaveChildFolder[] = "ZEMBRA_SAVE_SIGNAL_CHILD_FOLDER";

// The child: a memo with text typed and not yet stored, the book open, and,
// when the parent says so, a new contact saved by its editor on the event
// loop, until a signal ends the program.
TEST(TerminationSignalSaveChild, SavesAContactWhenTold)
{
    const QString folder = childProgramFolder(kSaveChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the looping trigger tests as their child";
    state().PermAdicionar = true;
    memoWithTypedText();
    ASSERT_TRUE(DE::instance().cn.isOpen());
    // The program runs no trigger; here one stands for any statement that
    // takes longer than a person waits, so the test lets the book run it.
    letTheBookRunTestTriggers();

    std::printf("save-child-ready\n");
    std::fflush(stdout);
    char line[16] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, stdin));

    state().ModoContacto = QStringLiteral("Add");
    frmAddEdit editor;
    editor.Load();
    editor.txtNome->setText(QStringLiteral("Ana Lima"));
    QTimer::singleShot(0, &editor, [&editor] {
        std::printf("saving\n");
        std::fflush(stdout);
        editor.cmdOk_Click();
        std::printf("saved\n");
        std::fflush(stdout);
    });
    EXPECT_EQ(QApplication::exec(), 0);
}

struct TriggerCase
{
    const char *name;
    const char *when;
    const char *table;
    bool contactSaved; // the save ended before the signal
    bool memoStored;   // the exit path stored the typed memo text
};

class TerminationSignalUnderALoopingTrigger : public ::testing::TestWithParam<TriggerCase>
{
};

// Another program adds a trigger that never ends after the program has
// opened the book. On the contact table it holds the save of a contact: the
// signal stops it, the contact is not half-written, and the exit path stores
// the memo. On the memo table it holds the exit path's own store of the memo:
// that store is given a short grace and then stopped too, so the program
// still ends within seconds.
TEST_P(TerminationSignalUnderALoopingTrigger, EndsWithinSecondsWithNothingHalfWritten)
{
    const TriggerCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_TRUE(copySuppliedBook(book));
    Connection(book).execute("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Amigos', 0)");

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kSaveChildFolder), folder.path());
    startChildTest(child, "TerminationSignalSaveChild.SavesAContactWhenTold", environment);
    QByteArray output = readUntil(child, "save-child-ready");
    ASSERT_TRUE(output.contains("save-child-ready")) << output.toStdString();

    Connection(book).execute(loopingTrigger(c.when, c.table));
    child.write("go\n");
    output += readUntil(child, "saving");
    ASSERT_TRUE(output.contains("saving")) << output.toStdString();
    if (c.contactSaved) {
        if (!output.contains("saved"))
            output += readUntil(child, "saved");
    } else {
        QTest::qWait(500); // a save the trigger does not hold would be over
        output += child.readAllStandardOutput();
    }
    EXPECT_EQ(output.contains("saved"), c.contactSaved) << output.toStdString();

    output += expectEndsOnSignal(child);
    expectClosedCleanly(book);
    Connection check(book);
    EXPECT_EQ(
        check.statement("SELECT count(*) AS n FROM TblLista WHERE Nome = 'Ana Lima'").fetchAll().id("n"),
        c.contactSaved ? 1 : 0);
    const Recordset memos = check.statement("SELECT Descricao FROM TblMemos").fetchAll();
    ASSERT_EQ(memos.RecordCount(), 1);
    EXPECT_EQ(memos.textOrEmpty(0, 0) == kTyped, c.memoStored) << output.toStdString();
    EXPECT_EQ(check.statement("SELECT count(*) AS n FROM TblGrupos").fetchAll().id("n"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TerminationSignalUnderALoopingTrigger,
    ::testing::Values(TriggerCase{"SavingAContact", "AFTER INSERT", "TblLista", false, true},
                      TriggerCase{"StoringTheMemoAtTheEnd", "AFTER UPDATE", "TblMemos", true, false}),
    [](const auto &info) { return std::string(info.param.name); });

const char kWorkChildFolder[] = "ZEMBRA_WORK_SIGNAL_CHILD_FOLDER";
const char kWorkChildWork[] = "ZEMBRA_WORK_SIGNAL_CHILD_WORK";

// Waits for the parent's word on standard input (one line).
void waitForTheParent(const char *said)
{
    std::printf("%s\n", said);
    std::fflush(stdout);
    char line[16] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, stdin));
}

// Any message box that shows is said, and answered Yes, the answer a box
// silenced by the signal never gives.
struct BoxWatcher : QObject
{
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show) {
            std::printf("box-shown\n");
            std::fflush(stdout);
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->reject();
            });
        }
        return false;
    }
};

// The child: a memo with text typed and not yet stored, then some work
// during which the signal comes (the parent sends it while the work waits
// for its word), then the event loop, where the signal ends the program.
TEST(TerminationSignalWorkChild, WorksWhenTheSignalComes)
{
    const QString folder = childProgramFolder(kWorkChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the signal-during-work tests as their child";
    memoWithTypedText();
    ASSERT_TRUE(DE::instance().cn.isOpen());
    BoxWatcher boxes;
    qApp->installEventFilter(&boxes);

    const QString work = qEnvironmentVariable(kWorkChildWork);
    if (work == QLatin1String("backup")) {
        try {
            // The signal comes as the copy begins.
            Backup::copyTo(folder + QStringLiteral("/backup"), [](int percent) {
                if (percent == 10)
                    waitForTheParent("work-ready");
            });
            std::printf("backup: made\n");
        } catch (const DbError &error) {
            std::printf("backup: stopped (%s)\n", qPrintable(error.message()));
        }
    } else if (work == QLatin1String("box")) {
        waitForTheParent("work-ready");
        const MsgBox::Result answer =
            MsgBox::show(QStringLiteral("Replace the file?"), MsgBox::YesNo, MsgBox::Question);
        std::printf("answer: %s\n", answer == MsgBox::Yes ? "yes" : answer == MsgBox::No ? "no" : "other");
    }
    waitForTheParent("work-done");
    EXPECT_EQ(QApplication::exec(), 0);
}

struct WorkCase
{
    const char *name;
    const char *work;    // what the child does when the signal comes
    const char *book;    // statements that shape the book first
    bool otherReader;    // another program reads the book meanwhile
    const char *outcome; // what the child says of the work
};

void PrintTo(const WorkCase &c, std::ostream *os)
{
    *os << c.name;
}

class TerminationSignalDuringWork : public ::testing::TestWithParam<WorkCase>
{
};

// A signal that comes while the program works stops the work as a failure
// would, leaving nothing half made, and nothing more is asked of the user:
// no message box shows, and one asked for answers as Esc would. Then the
// program ends through its exit path.
TEST_P(TerminationSignalDuringWork, StopsTheWorkAndEndsThroughTheExitPath)
{
    const WorkCase &c = GetParam();
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("backup")));
    if (*c.book)
        Connection(book).execute(c.book);

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kWorkChildFolder), folder.path());
    environment.insert(QString::fromLatin1(kWorkChildWork), QString::fromLatin1(c.work));
    startChildTest(child, "TerminationSignalWorkChild.WorksWhenTheSignalComes", environment);
    QByteArray output = readUntil(child, "work-ready");
    ASSERT_TRUE(output.contains("work-ready")) << output.toStdString();

    sqlite3 *raw = nullptr;
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> reader(nullptr, sqlite3_close);
    if (c.otherReader) {
        // Holds the log in use, so the copy cannot take the whole file.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &raw), SQLITE_OK);
        reader.reset(raw);
        ASSERT_EQ(sqlite3_exec(raw, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Written after the reader's view began, so the log cannot be emptied under it.
        Connection(book).execute("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Later', 0)");
    }
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    child.write("go\n");
    output += readUntil(child, "work-done");
    ASSERT_TRUE(output.contains("work-done")) << output.toStdString();
    if (raw)
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    reader.reset();
    child.write("end\n");
    ASSERT_TRUE(child.waitForFinished(30000)) << output.toStdString();
    output += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();

    EXPECT_TRUE(output.contains(c.outcome)) << output.toStdString();
    EXPECT_FALSE(output.contains("box-shown")) << output.toStdString();
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden),
              QStringList()); // no copy, whole or partial
    Connection check(book);
    EXPECT_EQ(check.statement("PRAGMA integrity_check").fetchAll().textOrEmpty(0, 0), QStringLiteral("ok"));
    const Recordset memos = check.statement("SELECT Descricao FROM TblMemos").fetchAll();
    ASSERT_EQ(memos.RecordCount(), 1);
    EXPECT_EQ(memos.textOrEmpty(0, 0), kTyped);
}

// More than a thousand pages of contacts, so a copy page by page takes more
// than one step.
#define ZEMBRA_LARGE_BOOK                                                                                    \
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "                       \
    "INSERT INTO TblLista (Nome, Grupo, Obs) SELECT 'Person ' || i, 1, hex(randomblob(150)) FROM n;"

INSTANTIATE_TEST_SUITE_P(
    Work, TerminationSignalDuringWork,
    ::testing::Values(WorkCase{"BackupOfTheWholeFile", "backup", ZEMBRA_LARGE_BOOK, false, "backup: stopped"},
                      WorkCase{"BackupPageByPage", "backup", ZEMBRA_LARGE_BOOK, true, "backup: stopped"},
                      WorkCase{"BackupCompacted", "backup",
                               ZEMBRA_LARGE_BOOK "DELETE FROM TblLista WHERE ID % 2 = 0;", false,
                               "backup: stopped"},
                      WorkCase{"MessageBox", "box", "", false, "answer: no"}),
    [](const auto &info) { return std::string(info.param.name); });

const char kReportChildFolder[] = "ZEMBRA_REPORT_RUN_SIGNAL_FOLDER";
const char kReportChildRun[] = "ZEMBRA_REPORT_RUN_SIGNAL_RUN";

// Waits, with the run held where it is, until the parent's signal has come,
// then takes the signal's call on the exit path at once: the event loop may
// make it before or after the work's next step, and this order is the one in
// which a preview's reading of the book outlived the exit.
void holdUntilTheSignal()
{
    QElapsedTimer waited;
    waited.start();
    while (!TerminationSignals::requested() && waited.elapsed() < 30000)
        QThread::msleep(5);
    Program::end(0);
}

// The child: the book open as the program holds it, then one long run of the
// report control on the event loop: Save as PDF, an .xlsx export, a preview
// counting its pages, or the preview's own Save as PDF. It says when the run
// is under way and holds it there until the parent's signal has come.
TEST(TerminationSignalReportChild, RunsAReportUntilASignalEndsIt)
{
    const QString folder = childProgramFolder(kReportChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the report run signal tests as their child";
    const QByteArray run = qgetenv(kReportChildRun);
    state().IDUtilizador = QStringLiteral("0");
    Program::endOnTerminationSignals();
    ASSERT_TRUE(DE::instance().cn.isOpen());
    ProgressWindow::setShowAfterMs(0);
    MsgBox::setTestDouble(true);
    CommonDialog::setTestDouble(true);
    const QString out = folder + QStringLiteral("/out/report");

    ReportControl report;
    report.ReportFileName = QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/") +
                            QLatin1String(run == "xlsx" ? "lista.rpt" : "memo.rpt");
    report.DataSource = state().CaminhoBD;
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    if (run == "pdf" || run == "xlsx") {
        ReportControl::setTestOutput([out] { return out; });
        report.Destination = run == "pdf" ? ReportControl::ToPrinter : ReportControl::ToFile;
        report.PrintFileType = ReportControl::Spreadsheet;
    }

    bool said = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (said)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const auto *progress = qobject_cast<ProgressWindow *>(w);
            const auto *preview = qobject_cast<ReportPreview *>(w);
            const bool underWay =
                (progress && progress->isVisible()) ||
                (run == "count" && preview && preview->pagesFound() > 1 && !preview->pageCountKnown());
            if (!underWay)
                continue;
            said = true;
            std::printf("report-run-under-way\n");
            std::fflush(stdout);
            holdUntilTheSignal();
            return;
        }
    });
    look.start(0);
    QTimer::singleShot(0, [&] {
        if (run == "pdf" || run == "xlsx") {
            report.run();
            return;
        }
        report.Destination = ReportControl::ToWindow;
        ASSERT_TRUE(report.run());
        if (run == "previewPdf") {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *preview = qobject_cast<ReportPreview *>(w)) {
                    CommonDialog::setNextFileName(out);
                    preview->saveReportAsPdf();
                }
            }
        }
    });
    EXPECT_EQ(QApplication::exec(), 0);
}

struct ReportRunCase
{
    const char *name;
    const char *run; // what the child runs
};

class TerminationSignalDuringAReportRun : public ::testing::TestWithParam<ReportRunCase>
{
};

// A signal during a long run of the report control stops the run between
// two pages or rows, removes its partial file, and ends the program through
// its exit path: exit code 0, the book closed by every connection (the
// report's own reading of it included), so no log nor shared-memory file is
// left beside it.
TEST_P(TerminationSignalDuringAReportRun, StopsTheRunLeavesNoFileAndClosesTheBook)
{
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    {
        Connection db(book);
        Transaction transaction(db);
        auto &insert =
            db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1, Obs) VALUES (?, 0, '555', ?)");
        for (int i = 0; i < 5000; ++i) {
            insert.bindText(1, QStringLiteral("Person %1").arg(i, 5, 10, QLatin1Char('0')));
            insert.bindText(2, QStringLiteral("A note of two\nlines"));
            insert.execute();
        }
        transaction.commit();
    }

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kReportChildFolder), folder.path());
    environment.insert(QString::fromLatin1(kReportChildRun), QString::fromLatin1(GetParam().run));
    startChildTest(child, "TerminationSignalReportChild.RunsAReportUntilASignalEndsIt", environment);
    QByteArray output = readUntil(child, "report-run-under-way");
    ASSERT_TRUE(output.contains("report-run-under-way")) << output.toStdString();

    output += expectEndsOnSignal(child, 30000);
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("out")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-shm")));
    expectClosedCleanly(book);
}

INSTANTIATE_TEST_SUITE_P(Runs, TerminationSignalDuringAReportRun,
                         ::testing::Values(ReportRunCase{"SaveAsPdf", "pdf"},
                                           ReportRunCase{"SpreadsheetExport", "xlsx"},
                                           ReportRunCase{"PreviewCountingItsPages", "count"},
                                           ReportRunCase{"PreviewSavingAsPdf", "previewPdf"}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- every way of ending the program, in every state it may be in ---

const char kEndChildFolder[] = "ZEMBRA_END_CHILD_FOLDER";
const char kEndChildState[] = "ZEMBRA_END_CHILD_STATE";

void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// What a person does in the windows the ending brings up: every message box
// is answered Yes (closed where it has no Yes), a menu that has been drawn is
// said to the parent with where its last item is, and the merge of another
// book is walked through: its path typed, Next, and Next again once it has
// been read.
struct Person : QObject
{
    QString mergeSource;
    bool menuSaid = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            if (event->type() == QEvent::Hide)
                menuSaid = false;
            if (event->type() != QEvent::Paint || menuSaid || menu->actions().isEmpty())
                return false;
            menuSaid = true;
            const QPoint last = menu->mapToGlobal(menu->actionGeometry(menu->actions().last()).center());
            say(QStringLiteral("menu-shown %1 %2").arg(last.x()).arg(last.y()).toUtf8());
            return false;
        }
        if (event->type() != QEvent::Show)
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    QTest::mouseClick(yes, Qt::LeftButton);
                else
                    box->reject();
            });
        } else if (auto *step1 = qobject_cast<frmImportar *>(watched)) {
            QTimer::singleShot(0, step1, [this, step1] {
                step1->txtCaminho->setText(mergeSource);
                QTest::mouseClick(step1->cmdSeguinte, Qt::LeftButton);
            });
        } else if (auto *merge = qobject_cast<frmImportarMDB *>(watched)) {
            auto *read = new QTimer(merge);
            connect(read, &QTimer::timeout, merge, [merge, read] {
                if (!merge->cmdSeguinte->isEnabled())
                    return;
                read->stop();
                QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
            });
            read->start(20);
        }
        return false;
    }
};

// The child: the program as its main() runs it, on the parent's X server,
// brought into the state named by the parent: "idle" (the main window
// shown), "hidden" (File > Close), "locked" (File > Close by a user with the
// tray right), "memo" (text typed into a memo and not yet stored), "editor"
// (the contact editor open), "reminder" (a task reminder shown) or "report"
// (a Save as PDF of the whole book running). Then it says where its icon is
// and waits for the parent's way of ending it: a signal, a click on the
// icon's menu, or a word on its standard input ("file-exit", "merge").
TEST(ProgramEndChild, RunsUntilItEnds)
{
    const QString folder = qEnvironmentVariable(kEndChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the program end tests as their child";
    const QByteArray st = qgetenv(kEndChildState);
    QApplication::setQuitOnLastWindowClosed(false);
    Program::endOnTerminationSignals();
    state().AppPath = QDir::toNativeSeparators(folder);
    registerOrganizer();
    registerAdmin();
    registerTransfer();
    Person person;
    person.mergeSource = folder + QStringLiteral("/other.mdb");
    qApp->installEventFilter(&person);

    Main window;
    window.Load();
    ASSERT_FALSE(Program::ending());
    window.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ReportControl report;
    std::unique_ptr<frmPopup> reminder;
    if (st == "hidden" || st == "locked") {
        state().PermSystemTray = st == "locked";
        window.Fechar->trigger();
    } else if (st == "memo") {
        memoWithTypedText();
    } else if (st == "editor") {
        state().PermAdicionar = true;
        QTimer::singleShot(0, window.cmdNovo,
                           [&window] { QTest::mouseClick(window.cmdNovo, Qt::LeftButton); });
    } else if (st == "reminder") {
        reminder = std::make_unique<frmPopup>();
        TaskRow task;
        task.ID = 1;
        task.Tarefa = QStringLiteral("Call the dentist");
        task.Data = QDate::currentDate();
        reminder->setTarefa(task);
        reminder->showOver(&window);
    } else if (st == "report") {
        report.ReportFileName = QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/lista.rpt");
        report.DataSource = state().CaminhoBD;
        report.Destination = ReportControl::ToPrinter;
        ReportControl::setTestOutput([folder] { return folder + QStringLiteral("/out/report"); });
        ProgressWindow::setShowAfterMs(0);
        QTimer::singleShot(0, &window, [&report] { report.run(); });
    }
    const auto reached = [&] {
        if (st == "editor")
            return QApplication::activeModalWidget() && QApplication::activeModalWidget() != &window;
        if (st == "report") {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<ProgressWindow *>(w) && w->isVisible())
                    return true;
            }
            return false;
        }
        return true;
    };

    // Said once the state is reached and the icon is in the area.
    const int owner = st == "locked" ? 2 : 1;
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        const QRect icon = Tray::geometry(owner);
        if (!reached() || (Tray::areaAvailable() && (icon.isEmpty() || icon.topLeft().isNull())))
            return;
        ready.stop();
        say(QStringLiteral("end-ready %1 %2").arg(icon.center().x()).arg(icon.center().y()).toUtf8());
    });
    ready.start(20);

    QSocketNotifier parent(0, QSocketNotifier::Read);
    QObject::connect(&parent, &QSocketNotifier::activated, [&] {
        char line[32] = {};
        if (::read(0, line, sizeof line - 1) <= 0) {
            parent.setEnabled(false);
            return;
        }
        const QByteArray word = QByteArray(line).trimmed();
        if (word == "file-exit") {
            // As a person does: the main window brought forward, the File
            // menu by its key, then a click on Exit.
            window.activateWindow();
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&window);
            QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
            QTimer::singleShot(0, window.Ficheiro, [&window] {
                QTest::mouseClick(window.Ficheiro, Qt::LeftButton, {},
                                  window.Ficheiro->actionGeometry(window.Sair).center());
            });
        } else if (word == "merge") {
            neighbours().importar();
        }
    });
    EXPECT_EQ(QApplication::exec(), 0);
}

enum class Way { FileExit, TrayExit, Terminate, Interrupt, HangUp, Merge };

struct EndRow
{
    const char *state; // as the child takes it
    Way way;
};

std::string nameOf(const EndRow &row)
{
    static const char *const ways[] = {"File > Exit", "the tray's Exit", "SIGTERM",
                                       "SIGINT",      "SIGHUP",          "the end after a merge"};
    return std::string(ways[int(row.way)]) + " while " + row.state;
}

// The ways a person can end the program in each state: File > Exit and the
// merge where the main window takes commands, the icon's menu wherever there
// is an icon and no modal window holds the program, the signals always.
std::vector<EndRow> endRows(bool notificationArea)
{
    std::vector<EndRow> rows;
    for (const char *st : {"idle", "hidden", "locked", "memo", "editor", "reminder", "report"}) {
        const QByteArray s(st);
        const bool commands = s == "idle" || s == "memo";
        const bool modal = s == "editor" || s == "report";
        for (const Way way :
             {Way::FileExit, Way::TrayExit, Way::Terminate, Way::Interrupt, Way::HangUp, Way::Merge}) {
            if ((way == Way::FileExit || way == Way::Merge) && !commands)
                continue;
            if (way == Way::TrayExit && (!notificationArea || modal))
                continue;
            rows.push_back({st, way});
        }
    }
    return rows;
}

// A click at the point that a line of the child gave as "<word> x y".
void clickAt(const QList<QByteArray> &line, int button)
{
    ::clickAt(QPoint(line.value(1).toInt(), line.value(2).toInt()), button);
}

// One row: the child brought into its state and ended by its way, then the
// book as the end left it.
void endsCleanly(const EndRow &row)
{
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    if (!qstrcmp(row.state, "report")) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
        Connection(book).execute(ZEMBRA_LARGE_BOOK);
    }
    if (row.way == Way::Merge) {
        ASSERT_TRUE(copySuppliedBook(folder.filePath(QStringLiteral("other.mdb"))));
    }

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kEndChildFolder), folder.path());
    environment.insert(QString::fromLatin1(kEndChildState), QString::fromLatin1(row.state));
    startChildTest(child, "ProgramEndChild.RunsUntilItEnds", environment);
    QByteArray output = readUntil(child, "end-ready");
    const qsizetype at = output.indexOf("end-ready");
    ASSERT_GE(at, 0) << output.toStdString();
    const QList<QByteArray> icon = output.mid(at).split('\n').first().split(' ');

    const pid_t pid = pid_t(child.processId());
    switch (row.way) {
    case Way::Terminate:
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        break;
    case Way::Interrupt:
        ASSERT_EQ(::kill(pid, SIGINT), 0);
        break;
    case Way::HangUp:
        ASSERT_EQ(::kill(pid, SIGHUP), 0);
        break;
    case Way::FileExit:
        child.write("file-exit\n");
        break;
    case Way::Merge:
        child.write("merge\n");
        break;
    case Way::TrayExit: {
        // A right click on the icon, then a click on Exit, the menu's last item.
        clickAt(icon, 3);
        output += readUntil(child, "menu-shown");
        const qsizetype shown = output.indexOf("menu-shown");
        ASSERT_GE(shown, 0) << output.toStdString();
        const QList<QByteArray> exit = output.mid(shown).split('\n').first().split(' ');
        clickAt(exit, 1);
        break;
    }
    }
    const bool ended = child.waitForFinished(30000);
    if (!ended)
        child.kill();
    output += child.readAll();
    ASSERT_TRUE(ended) << "did not end\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();

    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-shm")));
    Connection check(book);
    EXPECT_EQ(check.statement("PRAGMA integrity_check").fetchAll().textOrEmpty(0, 0), QStringLiteral("ok"));
    if (!qstrcmp(row.state, "memo")) {
        const Recordset memos = check.statement("SELECT Descricao FROM TblMemos").fetchAll();
        ASSERT_EQ(memos.RecordCount(), 1);
        EXPECT_EQ(memos.textOrEmpty(0, 0), kTyped);
    }
    if (!qstrcmp(row.state, "report")) {
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

class ProgramEnd : public ::testing::TestWithParam<bool>
{
};

// Each way of ending the program, in each state it may be in, on a desktop
// with a notification area and on one without: exit code 0, the book closed
// with nothing left beside it, memo text typed stored. The rows share one X
// server; each runs the program in a process of its own.
TEST_P(ProgramEnd, EveryWayInEveryStateEndsCleanly)
{
    const bool area = GetParam();
    if (area ? !withNotificationArea() : !underWindowManager())
        return area ? runWithNotificationArea() : runUnderWindowManager();
    ASSERT_EQ(Tray::areaAvailable(), area);
    for (const EndRow &row : endRows(area)) {
        SCOPED_TRACE(nameOf(row));
        endsCleanly(row);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramEnd, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "WithNotificationArea" : "WithoutOne"; });

} // namespace
