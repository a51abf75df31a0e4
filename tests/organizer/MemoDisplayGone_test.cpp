// The display server goes away under the program (the session's X server is
// stopped): the toolkit ends the process on its own, and text typed into an
// open memo is stored all the same, with the book closed cleanly. Checked with
// the program, and with its code in a child test, each on an X server of its
// own, which the test then stops.
#include "data/Connection.h"
#include "data/DE.h"
#include "organizer/Organizer.h"
#include "organizer/frmMemo.h"
#include "shell/core/SharedState.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"
#include "support/WindowManagerRun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char kChildFolder[] = "ZEMBRA_DISPLAY_CHILD_FOLDER";
const QString kTyped = QStringLiteral("leite e ovos");

// The child: a memo with text typed and not yet stored, on the X display,
// inside a change to the book that is under way (as an import is while its
// progress window shows), and the event loop, until the display goes.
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
    Transaction change(DE::instance().cn);
    DE::instance().run("cmdAdicionarGrupo", {QStringLiteral("Meio feito")});

    std::printf("display-child-ready\n");
    std::fflush(stdout);
    QApplication::exec();
}

class MemoDisplayGone : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "needs Xvfb";
        ASSERT_TRUE(folder.isValid());
        QString why;
        const QString display = startXServer(server, &why);
        ASSERT_FALSE(display.isEmpty()) << why.toStdString();
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    void TearDown() override
    {
        for (QProcess *process : {&pointer, &manager, &server}) {
            process->kill();
            process->waitForFinished(10000);
        }
    }

    // Stops the display at once, as a server that is stopped does, and waits
    // for 'program' to end by itself: its output.
    QByteArray endTheDisplay(QProcess &program)
    {
        EXPECT_TRUE(QFileInfo::exists(book + QStringLiteral("-wal"))) << "the book is in use";
        server.kill();
        server.waitForFinished(10000);
        const bool ended = program.waitForFinished(30000);
        if (!ended)
            program.kill();
        const QByteArray output = program.readAll();
        EXPECT_TRUE(ended) << output.toStdString();
        // Ended by the toolkit on the lost display, not by a crash on the way out.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_TRUE(output.contains("X11 connection broke")) << output.toStdString();
        return output;
    }

    // The memo holds the typed text, and the book was closed cleanly.
    void expectTypedTextStored()
    {
        EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-wal"))) << "the book was not closed";
        Connection check(book);
        EXPECT_EQ(check.statement("PRAGMA integrity_check").fetchAll().textOrEmpty(0, 0),
                  QStringLiteral("ok"));
        const Recordset memos = check.statement("SELECT Titulo, Descricao FROM TblMemos").fetchAll();
        ASSERT_EQ(memos.RecordCount(), 1);
        EXPECT_EQ(memos.textOrEmpty(0, 0), QStringLiteral("Compras"));
        EXPECT_EQ(memos.textOrEmpty(0, 1), kTyped);
    }

    QTemporaryDir folder;
    QString book;
    QProcess server;
    QProcess manager;
    QProcess pointer;
    QProcessEnvironment environment;
};

// The program itself, under a window manager, with a memo it opened at its
// start and the user typed into with the real keyboard.
TEST_F(MemoDisplayGone, TheProgramStoresTheTypedText)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (openbox.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs openbox and xdotool";
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    {
        Connection cn(book);
        cn.execute("INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, "
                   "FontSize, FontBold, FontItalic, CorFundo, Utilizador) VALUES ('Compras', '', '1500', "
                   "'1500', '2775', '1395', 'Tahoma', '8,25', 'False', 'False', '65535', 0)");
    }
    ASSERT_TRUE(startWindowManager(manager, environment, folder.path())) << "openbox did not start";

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra"), {QStringLiteral("--folder"), folder.path()});
    ASSERT_TRUE(program.waitForStarted());
    // Once the main window shows, a click into the memo's text (the memo at
    // 1500 twips is at 100 pixels on the server's 96 dots an inch) and the keys.
    pointer.setProcessEnvironment(environment);
    pointer.start(xdotool, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                            QStringLiteral("^Zembra "), QStringLiteral("sleep"), QStringLiteral("1"),
                            QStringLiteral("mousemove"), QStringLiteral("140"), QStringLiteral("150"),
                            QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"),
                            QStringLiteral("0.5"), QStringLiteral("type"), QStringLiteral("--delay"),
                            QStringLiteral("20"), kTyped});
    ASSERT_TRUE(pointer.waitForFinished(30000)) << "the main window did not show";
    ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
    QThread::msleep(1000); // the program takes the keys

    endTheDisplay(program);
    expectTypedTextStored();
}

// The program's code in a child, with a change to the book under way as the
// display goes: that change can no longer end and is undone, and the memo is
// stored outside it.
TEST_F(MemoDisplayGone, AChangeUnderWayIsUndoneAndTheTypedTextStored)
{
    book = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_TRUE(copySuppliedBook(book));
    QProcess child;
    environment.insert(QString::fromLatin1(kChildFolder), folder.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MemoDisplayGoneChild.TypesIntoAMemoUntilTheDisplayGoes")});
    ASSERT_TRUE(child.waitForStarted());
    const QByteArray output = readUntil(child, "display-child-ready");
    ASSERT_TRUE(output.contains("display-child-ready")) << output.toStdString();

    endTheDisplay(child);
    expectTypedTextStored();
    Connection check(book);
    EXPECT_EQ(check.statement("SELECT count(*) FROM TblGrupos WHERE NomeGrupo = 'Meio feito'")
                  .fetchAll()
                  .textOrEmpty(0, 0),
              QStringLiteral("0"));
}

} // namespace
