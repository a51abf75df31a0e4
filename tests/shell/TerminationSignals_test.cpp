// A signal asking the program to end (SIGTERM, SIGHUP, SIGINT) ends it as
// Exit does: memo text typed since the last store is stored, the book is
// closed cleanly, the exit code is 0. Checked with real signals sent to a
// child process running the program's own end path.
#include "data/Connection.h"
#include "data/Tables.h"
#include "organizer/Organizer.h"
#include "organizer/frmMemo.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <vector>

namespace {

const char kChildFolder[] = "ZEMBRA_SIGNAL_CHILD_FOLDER";
const QString kTyped = QStringLiteral("leite e ovos");

// The child: the program's end wiring, a memo with text typed and not yet
// stored, and the event loop, until a signal ends it. The tests below run it
// in a process of its own.
TEST(TerminationSignalChild, RunsUntilASignalEndsIt)
{
    const QString folder = childProgramFolder(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the termination signal tests as their child";
    state().IDUtilizador = QStringLiteral("0");
    registerOrganizer();
    Program::endOnTerminationSignals();

    frmMemo *memo = frmMemo::novo(QStringLiteral("Compras"));
    QApplication::setActiveWindow(memo);
    memo->txtMemo->setFocus();
    QTest::keyClicks(memo->txtMemo, kTyped);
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

TEST_P(TerminationSignal, StoresTypedMemoTextAndClosesTheBook)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_TRUE(copySuppliedBook(book));

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kChildFolder), folder.path());
    startChildTest(child, "TerminationSignalChild.RunsUntilASignalEndsIt", environment);
    QByteArray output = readUntil(child, "signal-child-ready");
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

// The program meets a book it must refuse at start (a view that never ends
// in place of the contact table, which once kept it reading forever): it
// says why and waits, and a signal still ends it through its exit path.
TEST(TerminationSignalAtStart, EndsTheProgramThatRefusedABookOfViews)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_TRUE(copySuppliedBook(book));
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
    QFile settings(folder.filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[basedados]\ncaminhobd=" + book.toUtf8() + "\n");
    settings.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra"), {QStringLiteral("--folder"), folder.path()});
    ASSERT_TRUE(program.waitForStarted());
    // Time to meet the book and show why it cannot be opened.
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(5000);
    if (!ended) {
        program.kill();
        program.waitForFinished(30000);
    }
    EXPECT_TRUE(ended) << "the signal was not honoured";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
