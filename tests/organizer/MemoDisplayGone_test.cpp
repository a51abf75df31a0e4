// The display server goes away under the program (the session's X server is
// stopped): the toolkit ends the process on its own, and text typed into an
// open memo is stored all the same, with the book closed cleanly. Checked with
// the program's code in a process of its own on an X server of its own, which
// the test then stops.
#include "data/Connection.h"
#include "data/DE.h"
#include "organizer/Organizer.h"
#include "organizer/frmMemo.h"
#include "shell/core/SharedState.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

const char kChildFolder[] = "ZEMBRA_DISPLAY_CHILD_FOLDER";
const char kChangeUnderWay[] = "ZEMBRA_DISPLAY_CHILD_CHANGE";
const QString kTyped = QStringLiteral("leite e ovos");

// The child: a memo with text typed and not yet stored, on the X display,
// and the event loop, until the display goes; when told, inside a change to
// the book that is under way (as an import is while its window shows).
TEST(MemoDisplayGoneChild, TypesIntoAMemoUntilTheDisplayGoes)
{
    const QString folder = childProgramFolder(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the display-gone test as its child";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    state().IDUtilizador = QStringLiteral("0");
    registerOrganizer();
    frmMemo *memo = frmMemo::novo(QStringLiteral("Compras"));
    QApplication::setActiveWindow(memo);
    memo->txtMemo->setFocus();
    QTest::keyClicks(memo->txtMemo, kTyped);
    ASSERT_FALSE(memo->cmdGuardar->isHidden()) << "the typed text must be unsaved";
    std::optional<Transaction> change;
    if (qEnvironmentVariableIsSet(kChangeUnderWay)) {
        change.emplace(DE::instance().cn);
        DE::instance().run("cmdAdicionarGrupo", {QStringLiteral("Meio feito")});
    }

    std::printf("display-child-ready\n");
    std::fflush(stdout);
    QApplication::exec();
}

// Starts Xvfb on a free display; the display's name, empty when it gave none.
QString startXvfb(QProcess &server, const QString &xvfb)
{
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    if (!server.waitForStarted(10000))
        return {};
    QByteArray number;
    QDeadlineTimer deadline(20000);
    while (!number.endsWith('\n') && !deadline.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    return number.endsWith('\n') ? u':' + QString::fromLatin1(number.trimmed()) : QString();
}

class MemoDisplayGone : public ::testing::TestWithParam<bool>
{
};

TEST_P(MemoDisplayGone, TypedTextIsStoredAndTheBookClosed)
{
    const bool changeUnderWay = GetParam();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_TRUE(folder.isValid() && copySuppliedBook(book));

    QProcess server;
    const QString display = startXvfb(server, xvfb);
    ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().toStdString();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), folder.path());
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (changeUnderWay)
        environment.insert(QString::fromLatin1(kChangeUnderWay), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MemoDisplayGoneChild.TypesIntoAMemoUntilTheDisplayGoes")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output = readUntil(child, "display-child-ready");
    ASSERT_TRUE(output.contains("display-child-ready")) << output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(book + QStringLiteral("-wal"))) << "the book is in use";

    // The display goes at once, as a server that is stopped does.
    server.kill();
    server.waitForFinished(10000);
    const bool ended = child.waitForFinished(30000);
    if (!ended)
        child.kill();
    output += child.readAll();
    ASSERT_TRUE(ended) << output.toStdString();
    // Ended by the toolkit on the lost display, not by a crash on the way out.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_TRUE(output.contains("X11 connection broke")) << output.toStdString();

    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-wal"))) << "the book was not closed";
    Connection check(book);
    EXPECT_EQ(check.statement("PRAGMA integrity_check").fetchAll().textOrEmpty(0, 0), QStringLiteral("ok"));
    const Recordset memos = check.statement("SELECT Titulo, Descricao FROM TblMemos").fetchAll();
    ASSERT_EQ(memos.RecordCount(), 1);
    EXPECT_EQ(memos.textOrEmpty(0, 0), QStringLiteral("Compras"));
    EXPECT_EQ(memos.textOrEmpty(0, 1), kTyped);
    // A change that never ended is not in the book.
    EXPECT_EQ(check.statement("SELECT count(*) FROM TblGrupos WHERE NomeGrupo = 'Meio feito'")
                  .fetchAll()
                  .textOrEmpty(0, 0),
              QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Moments, MemoDisplayGone, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "DuringAChange" : "WhileTyping"; });

} // namespace
