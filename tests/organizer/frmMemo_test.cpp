// Memo windows: creation, moving and sizing by mouse, colour and font, Save,
// deletion, and the way back after a restart, all read back from TblMemos.

#include "organizer/MemoFixture.h"
#include "support/Screenshot.h"
#include "support/UiDoubles.h"
#include "support/WindowManagerRun.h"
#include "ui/Twips.h"
#include "support/WindowLayout.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// --- creating ---

TEST_F(Memos, NewMemoOpensAtItsDesignPlaceWithTheDefaultsAndIsStoredAtOnce)
{
    frmMemo *memo = create(QStringLiteral("Compras"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(CommonDialog::asked().last().defaultText, QStringLiteral("Memo"));
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->geometry(), Twips::rect(495, 645, 2775, 1395));
    EXPECT_EQ(memo->lblTitle->text(), QStringLiteral("Compras"));
    EXPECT_TRUE(memo->txtMemo->toPlainText().isEmpty());
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
    // txtLeft and txtTop hold the place as text, in the same twips that go into LeftForm and
    // TopForm.
    EXPECT_EQ(memo->txtLeft, QStringLiteral("495"));
    EXPECT_EQ(memo->txtTop, QStringLiteral("645"));
    EXPECT_EQ(memo->txtMemo->font().family(), QStringLiteral("Tahoma"));
    EXPECT_DOUBLE_EQ(memo->txtMemo->font().pointSizeF(), 8.25);
    // The stored colour 65535 shows as red 255, green 255, blue 0, so the lowest byte of the
    // stored number is red; the restart test below shows the same order.
    EXPECT_EQ(memo->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(memo->txtMemo->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Its ID is the row the insert made.
    const Recordset rs =
        DE::instance().cn.statement("SELECT ID FROM TblMemos WHERE Titulo = 'Compras'").fetchAll();
    // The memo's txtId is text, so it is compared with the ID column read back as text.
    EXPECT_EQ(memo->txtId, rs.text(QStringLiteral("ID")));
    // row() joins the columns in this order: Titulo, Descricao, LeftForm, TopForm, Width, Height,
    // FontName, FontSize, FontBold, FontItalic, CorFundo, Utilizador. The empty Descricao gives
    // the double bar, and the font size is stored with a decimal comma.
    EXPECT_EQ(row(memo->txtId), QStringLiteral("Compras||495|645|2775|1395|Tahoma|8,25|False|False|65535|0"));
    EXPECT_FALSE(memo->isModal());
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(Memos, ButtonTipsAreInTheLanguageOfTheMomentTheMemoOpens)
{
    // English comes twice, so a memo opened after switching back must show English again and not
    // the Portuguese of the memo before it.
    for (const char *language : {"InglesUK", "PortuguesPT", "InglesUK"}) {
        state().IdiomaActual = QLatin1String(language);
        frmMemo *memo = create(QStringLiteral("Dicas"));
        ASSERT_NE(memo, nullptr);
        const QStringList tips{memo->cmdGuardar->toolTip(), memo->cmdFonte->toolTip(),
                               memo->cmdCor->toolTip(), memo->cmdFechar->toolTip()};
        // Texts 186 to 189 are read at the moment of the check, in this pass's language, and must
        // match what the memo took when it opened.
        EXPECT_EQ(tips, (QStringList{Ler_Texto(186), Ler_Texto(187), Ler_Texto(188), Ler_Texto(189)}))
            << language;
        // Guards against both sides being empty, which would match without proving anything.
        EXPECT_FALSE(tips.first().isEmpty());
    }
    // Shows that the two languages give different tips, so the loop above can tell them apart.
    state().IdiomaActual = QStringLiteral("PortuguesPT");
    const QString portuguese = Ler_Texto(186);
    state().IdiomaActual = QStringLiteral("InglesUK");
    EXPECT_NE(Ler_Texto(186), portuguese);
}

// A title longer than the bar is drawn cut with an ellipsis before the font,
// colour and close buttons, at the memo's design width and when widened; the
// memo keeps the whole title.
TEST_F(Memos, ALongTitleEndsBeforeTheButtons)
{
    const QString title = QStringLiteral("Lista de compras para o fim de semana prolongado em agosto");
    frmMemo *memo = create(title);
    ASSERT_NE(memo, nullptr);
    // 2775 twips is the design width. 4000 widens the memo, so the ellipsis must still appear when
    // the bar has more room.
    for (const int width : {2775, 4000}) {
        memo->resize(Twips::toPixels(width), memo->height());
        // Lets the resize reach the layout before the bar's shown text is read.
        QApplication::processEvents();
        SCOPED_TRACE(width);
        ElidingLabel *bar = memo->lblTitle;
        const QString shown = bar->shownText();
        EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
        // The end of the drawn text in memo pixels: the bar's place, plus its contents margin,
        // plus the width of the elided string in the bar's font.
        const int textEnd =
            bar->x() + bar->contentsRect().left() + bar->fontMetrics().horizontalAdvance(shown);
        EXPECT_LT(textEnd, memo->cmdFonte->x());
        EXPECT_EQ(bar->text(), title);
    }
    // The stored title is the whole one, followed by the column separator.
    EXPECT_TRUE(row(memo->txtId).startsWith(title + u'|'));
}

TEST_F(Memos, AnEmptyOrCancelledTitleCreatesNothing)
{
    // Counts the rows first, so both attempts can be shown to insert nothing.
    const int before = memoRows();
    main->Memo_Click(); // cancelled
    // An empty answer is the second case: the title is given but empty, rather than cancelled.
    CommonDialog::setNextInput(QString());
    main->Memo_Click();
    EXPECT_TRUE(frmMemo::abertos().isEmpty());
    EXPECT_EQ(memoRows(), before);
    // No sound is played when no memo is made; the tray and toolbar test expects one sound per
    // memo.
    EXPECT_TRUE(Sound::played().isEmpty());
}

TEST_F(Memos, TrayAndToolbarCreateMemosToo)
{
    restart(); // its commands are enabled now that memos are part of the program
    CommonDialog::setNextInput(QStringLiteral("Bandeja"));
    // Each command opens the same prompt and takes the next queued answer.
    main->SystemTrayMemo->trigger();
    CommonDialog::setNextInput(QStringLiteral("Barra"));
    main->Toolbar1Button(QStringLiteral("memo"))->trigger();
    // abertos() lists the open memos in the order they were made.
    ASSERT_EQ(frmMemo::abertos().size(), 2);
    EXPECT_EQ(frmMemo::abertos()[0]->lblTitle->text(), QStringLiteral("Bandeja"));
    EXPECT_EQ(frmMemo::abertos()[1]->lblTitle->text(), QStringLiteral("Barra"));
    EXPECT_EQ(Sound::played().size(), 2);
}

// --- text and Save ---

TEST_F(Memos, ANewMemoTakesTheTypingUnderAWindowManager)
{
    // Which window gets the keys is the window manager's choice: this runs
    // on a real X server with one.
    if (!underWindowManager())
        return runUnderWindowManager();
    // The main window must be active first, so the test shows the keys moving to the memo rather
    // than staying where they were.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // The real title prompt, answered with the keyboard.
    CommonDialog::setTestDouble(false);
    // Memo_Click blocks in the modal prompt, so the answer comes from this timer, which fires
    // inside the prompt's event loop every 50 ms.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto *prompt = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Types only once the prompt is both the modal widget and the active window, so no key
        // lands in the main window.
        if (!prompt || !prompt->isActiveWindow())
            return;
        // Stops first, so a later tick cannot type the title a second time.
        answer.stop();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Compras"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    answer.start(50);
    main->Memo_Click();
    ASSERT_EQ(frmMemo::abertos().size(), 1);
    frmMemo *memo = frmMemo::abertos().first();
    EXPECT_EQ(memo->lblTitle->text(), QStringLiteral("Compras"));

    // Keys go to the window the manager made active, once it has settled.
    EXPECT_TRUE(QTest::qWaitForWindowActive(memo));
    // Waits a further second for the window manager to finish placing and focusing the memo before
    // any key is sent.
    QTest::qWait(1000);
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    // The keys go to whichever window has focus, not to the memo directly. A QByteArray built from
    // the literal holds the five letters without the terminator.
    for (char key : QByteArray("leite"))
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    EXPECT_EQ(memo->txtMemo->toPlainText(), QStringLiteral("leite"));
    // Letters in the main window's search box would mean the focus stayed there.
    EXPECT_TRUE(main->txtProcura->text().isEmpty());
}

TEST_F(Memos, TypedTextShowsSaveAndIsStoredOnlyBySaveOrTheNextStore)
{
    frmMemo *memo = create(QStringLiteral("Notas"));
    ASSERT_NE(memo, nullptr);
    // Setting text marks the memo as changed and shows Save, but writes nothing: Descricao is
    // still empty.
    memo->txtMemo->setPlainText(QStringLiteral("leite\npão"));
    EXPECT_FALSE(memo->cmdGuardar->isHidden());
    EXPECT_TRUE(row(memo->txtId).startsWith(QStringLiteral("Notas||")));

    // Save stores the text and hides itself again.
    memo->cmdGuardar->click();
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
    EXPECT_TRUE(row(memo->txtId).startsWith(QStringLiteral("Notas|leite\npão|")));

    // A move stores the text typed since.
    memo->txtMemo->setPlainText(QStringLiteral("ovos"));
    // One pixel is 15 twips here, so the stored left goes from 495 to 510. The same store carries
    // the text typed since Save.
    drag(memo, memo->lblTitle, QPoint(10, 5), QPoint(1, 0));
    EXPECT_TRUE(row(memo->txtId).startsWith(QStringLiteral("Notas|ovos|510|")));
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
}

TEST_F(Memos, TextTypedSinceTheLastStoreIsKeptWhenTheProgramEnds)
{
    // Two memos, so the test also shows that an unchanged memo keeps its empty text.
    frmMemo *first = create(QStringLiteral("Um"));
    frmMemo *second = create(QStringLiteral("Dois"));
    ASSERT_TRUE(first && second);
    first->txtMemo->setPlainText(QStringLiteral("por guardar"));
    // Ending the program stores text that is still pending; ended is expected to become 1.
    main->Sair_Click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(row(first->txtId).startsWith(QStringLiteral("Um|por guardar|")));
    EXPECT_TRUE(row(second->txtId).startsWith(QStringLiteral("Dois||")));
}

TEST_F(Memos, TextIsKeptWhenTheWindowSystemClosesAMemo)
{
    frmMemo *memo = create(QStringLiteral("Um"));
    ASSERT_NE(memo, nullptr);
    // Keeps the ID, since the memo is closed before the row is read.
    const QString id = memo->txtId;
    memo->txtMemo->setPlainText(QStringLiteral("fechado"));
    // Closing through the window system stores the text and keeps the row; the close button's Yes
    // is what deletes it.
    memo->close();
    EXPECT_TRUE(frmMemo::abertos().isEmpty());
    EXPECT_TRUE(row(id).startsWith(QStringLiteral("Um|fechado|")));
}

// --- moving and sizing ---

TEST_F(Memos, TheTitleDragsTheMemoAndEveryStepIsStored)
{
    frmMemo *memo = create(QStringLiteral("Mover"));
    ASSERT_NE(memo, nullptr);
    // The press records the pointer in twips: 10 by 5 pixels becomes 150 by 75, so one pixel is 15
    // twips here.
    mouse(memo, memo->lblTitle, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton);
    EXPECT_FLOAT_EQ(frmMemo::RatoX, 150);
    EXPECT_FLOAT_EQ(frmMemo::RatoY, 75);
    // The move is 20 by 10 pixels from the press point, which is 300 by 150 twips, so the memo
    // goes from 495, 645 to 795, 795.
    mouse(memo, memo->lblTitle, QEvent::MouseMove, QPoint(30, 15), Qt::LeftButton);
    EXPECT_EQ(memo->Left(), 495 + 300);
    EXPECT_EQ(memo->Top(), 645 + 150);
    EXPECT_EQ(memo->pos(), Twips::point(795, 795));
    // Each move is stored at once, with the size unchanged.
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|795|795|2775|1395|")));
    // The next step goes on from where the window now is.
    mouse(memo, memo->lblTitle, QEvent::MouseMove, QPoint(11, 5), Qt::LeftButton);
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|810|795|")));
    // Only the left button alone drags.
    mouse(memo, memo->lblTitle, QEvent::MouseMove, QPoint(40, 40), Qt::LeftButton | Qt::RightButton);
    mouse(memo, memo->lblTitle, QEvent::MouseMove, QPoint(40, 40), Qt::RightButton);
    EXPECT_EQ(memo->Left(), 810);
}

// Under a window manager the window system moves and sizes the memo: a drag
// with the real pointer moves or sizes the window, and what is stored is
// where the window is and the size it has.
struct SystemDragCase
{
    // Names the case in the test output and in the instantiated test name.
    const char *name;
    // Object name of the child that must be under the start point.
    const char *grip;
    QPoint at;    // where the drag starts, in pixels of the window; negative from its far corner
    QPoint by;    // the pointer's way, in pixels
    QPoint moved; // the window's place afterwards, from where it was
    QSize grown;  // its size afterwards, from what it was
};

// Prints only the name, so gtest reports the case without dumping its points.
void PrintTo(const SystemDragCase &c, std::ostream *os)
{
    *os << c.name;
}

class SystemDrag : public Memos, public ::testing::WithParamInterface<SystemDragCase>
{
};

TEST_P(SystemDrag, TheWindowGoesWhereThePointerTakesItAndThatIsStored)
{
    // Outside a window manager the test runs again under one. xdotool is checked first because the
    // real pointer comes from it.
    if (!underWindowManager()) {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool for real pointer events";
        return runUnderWindowManager();
    }
    const SystemDragCase &c = GetParam();
    frmMemo *memo = create(QStringLiteral("Mover"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(memo));
    // Half a second for the manager to place the window, so the rectangle read next is where the
    // drag really starts.
    QTest::qWait(500); // placed by the manager
    const QRect before = memo->geometry();
    // Negative coordinates count back from the far edges: the corner case at -2, -2 starts two
    // pixels in from the bottom right corner.
    const QPoint inWindow(c.at.x() < 0 ? memo->width() + c.at.x() : c.at.x(),
                          c.at.y() < 0 ? memo->height() + c.at.y() : c.at.y());
    // Makes sure the start point is on the intended grip, so a layout change fails here rather
    // than as a wrong drag.
    ASSERT_EQ(memo->childAt(inWindow), memo->findChild<QWidget *>(QLatin1String(c.grip)));
    const QPoint from = memo->mapToGlobal(inWindow);
    const QPoint to = from + c.by;
    const auto at = [](const QPoint &point) {
        return QStringList{QStringLiteral("mousemove"), QString::number(point.x()),
                           QString::number(point.y())};
    };
    // A 0.3 second pause between steps gives the window manager time to see each event. The
    // halfway point gives it a real motion before the end.
    const QStringList pause{QStringLiteral("sleep"), QStringLiteral("0.3")};
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"),
                  at(from) + pause + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + pause +
                      at(from + c.by / 2) + pause + at(to) + pause +
                      QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    // The program goes on handling its events while the pointer moves.
    for (int waited = 0; pointer.state() != QProcess::NotRunning && waited < 20000; waited += 20)
        QTest::qWait(20);
    // A nonzero exit code reports xdotool's own error.
    ASSERT_EQ(pointer.exitCode(), 0) << pointer.readAllStandardError().toStdString();
    // The title case moves by the pointer's way and keeps the size. The corner case keeps the
    // place and grows by the same way.
    const QRect expected(before.topLeft() + c.moved, before.size() + c.grown);
    // The new geometry may reach the window after the pointer has stopped, so this polls for up to
    // 10 seconds until it matches.
    for (int waited = 0; memo->geometry() != expected && waited < 10000; waited += 20)
        QTest::qWait(20);

    EXPECT_EQ(memo->geometry(), expected);
    // The stored place and size are the window's actual pixels converted to twips, whatever the
    // manager chose.
    const QString stored = QStringLiteral("|%1|%2|%3|%4|")
                               .arg(Twips::fromPixels(memo->x()))
                               .arg(Twips::fromPixels(memo->y()))
                               .arg(Twips::fromPixels(memo->width()))
                               .arg(Twips::fromPixels(memo->height()));
    EXPECT_TRUE(row(memo->txtId).contains(stored))
        << row(memo->txtId).toStdString() << " not at " << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Grips, SystemDrag,
    ::testing::Values(SystemDragCase{"ByTheTitle", "lblTitle", {20, 8}, {120, 70}, {120, 70}, {0, 0}},
                      SystemDragCase{"ByTheCorner", "LabelHV", {-2, -2}, {60, 40}, {0, 0}, {60, 40}}),
    [](const auto &info) { return std::string(info.param.name); });

// On Wayland the compositor places every window and never tells it where:
// this test runs again, alone, on the wayland platform under a headless
// weston of its own.
const char kOnWayland[] = "ZEMBRA_ON_WAYLAND";

void runOnWayland()
{
    // Skips rather than fails where weston is not installed.
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        GTEST_SKIP() << "needs weston";
    QTemporaryDir runtime; // the compositor's socket; only its owner may use it
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The compositor and the test child share this environment, so both find the socket in the
    // same runtime directory.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess compositor;
    compositor.setProcessEnvironment(environment);
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    // The headless backend needs no display. The socket name is fixed so its file can be watched
    // for below. Idle time 0 turns off the compositor's idle timeout.
    compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--socket=zembra"), QStringLiteral("--idle-time=0")});
    const QString socket = runtime.filePath(QStringLiteral("zembra"));
    // The socket file appearing is taken as the compositor being ready, with up to 20 seconds
    // allowed.
    for (QDeadlineTimer deadline(20000); !QFileInfo::exists(socket) && !deadline.hasExpired();)
        QThread::msleep(50);

    // Kept in a variable so the compositor is stopped before the failure is reported, rather than
    // left running by an early return.
    const bool listening = QFileInfo::exists(socket);
    QProcess run;
    if (listening) {
        // The child runs only this test, picked by suite and name through the gtest filter.
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zembra"));
        // Forces Qt onto the Wayland platform in the child, pointed at this compositor's socket.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QLatin1String(kOnWayland), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
        // Two minutes at most; a child still running after that is killed so the compositor can be
        // stopped.
        if (!run.waitForFinished(120000))
            run.kill();
    }
    // Asks the compositor to end, then kills it if it has not ended within five seconds.
    compositor.terminate();
    if (!compositor.waitForFinished(5000)) {
        compositor.kill();
        compositor.waitForFinished(5000);
    }
    // weston's merged output tells why it did not start.
    ASSERT_TRUE(listening) << "weston did not start: " << compositor.readAll().constData();
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(run.exitCode(), 0) << output.constData();
    // Checks that exactly one test passed. A filter that matched nothing also exits with zero but
    // reports 0 tests, so it still fails here.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
}

// A drag by the title that the compositor did not take (it never saw the
// press) moves nothing and stores no place the window does not have; the
// corner still sizes the memo, which is the memo's own to choose.
TEST_F(Memos, OnWaylandADragStoresNoPlaceTheWindowDoesNotHave)
{
    // In the parent process the body runs in the child that runOnWayland starts.
    if (qgetenv(kOnWayland) != "1")
        return runOnWayland();
    // Confirms the child really is on Wayland and has not fallen back to another platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    frmMemo *memo = create(QStringLiteral("Mover"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(memo));

    // The title drag moves nothing on Wayland, so the row keeps its design place and size.
    drag(memo, memo->lblTitle, QPoint(10, 5), QPoint(40, 20));
    EXPECT_TRUE(row(memo->txtId).startsWith(QStringLiteral("Mover||495|645|2775|1395|")))
        << row(memo->txtId).toStdString();

    // The corner grip sizes the window from inside the program, so the new width and height are
    // stored while the place stays 495, 645.
    drag(memo, memo->LabelHV, QPoint(2, 2), QPoint(30, 15));
    const QString stored = QStringLiteral("Mover||495|645|%1|%2|")
                               .arg(Twips::fromPixels(memo->width()))
                               .arg(Twips::fromPixels(memo->height()));
    // Shows that the corner drag did change the size.
    EXPECT_NE(memo->Width(), 2775);
    EXPECT_TRUE(row(memo->txtId).startsWith(stored)) << row(memo->txtId).toStdString();
}

// The window's layout for a size, from the memo's layout table (twips).
struct LayoutCase
{
    const char *name;
    // The drag starts two pixels into this child.
    const char *grip; // dragged by (dx, dy) pixels
    QPoint by;
    // Expected size in twips, at 15 twips per pixel: 10 pixels down adds 150 to 1395, 20 right
    // adds 300 to 2775, and the corner's -20, 30 gives 2475 by 1845.
    int width, height; // the window after the drag
};

class MemoLayout : public Memos, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(MemoLayout, GripsSizeTheWindowAndTheLayoutFollows)
{
    const LayoutCase &c = GetParam();
    frmMemo *memo = create(QStringLiteral("Tamanho"));
    ASSERT_NE(memo, nullptr);
    QWidget *grip = memo->findChild<QWidget *>(QString::fromLatin1(c.grip));
    ASSERT_NE(grip, nullptr);
    // The mouse goes down two pixels into the grip and moves by the case's way.
    drag(memo, grip, QPoint(2, 2), c.by);

    const int W = c.width;
    const int H = c.height;
    EXPECT_EQ(memo->Width(), W);
    EXPECT_EQ(memo->Height(), H);
    // The pixel size must be the twips size converted, and the row must carry the same numbers.
    EXPECT_EQ(memo->size(), Twips::size(W, H));
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|495|645|%1|%2|").arg(W).arg(H)));
    // Each control's expected rectangle in twips, measured from the window's current width and
    // height.
    struct Place
    {
        QWidget *control;
        QRect twips;
    };
    // For the Right case, at W 3075, the close button sits at 2725, colour at 2395 and font at
    // 2085, all 25 twips from the top.
    for (const Place &p :
         {Place{memo->txtMemo, {60, 340, W - 150, H - 400}},
          Place{memo->cmdGuardar, {W - 420, H - 350, 375, 315}},
          Place{memo->cmdFechar, {W - 350, 25, 315, 255}}, Place{memo->cmdCor, {W - 680, 25, 315, 255}},
          Place{memo->cmdFonte, {W - 990, 25, 315, 255}}, Place{memo->LabelV, {W - 75, 0, 75, H}},
          Place{memo->LabelH, {0, H - 75, W, 75}}, Place{memo->LabelHV, {W - 255, H - 195, 255, 195}},
          Place{memo->lblTitle, {60, 30, W - 30, 270}}})
        EXPECT_EQ(p.control->geometry(),
                  Twips::rect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()))
            << c.name << " " << p.control->objectName().toStdString();
    // Line4 follows the right edge and Line5 the bottom, each 10 twips in.
    EXPECT_EQ(memo->Line4->x(), Twips::toPixels(W - 10)) << c.name;
    EXPECT_EQ(memo->Line5->y(), Twips::toPixels(H - 10)) << c.name;
}

// The corner case shrinks the width while it grows the height, so both directions are covered.
INSTANTIATE_TEST_SUITE_P(Grips, MemoLayout,
                         ::testing::Values(LayoutCase{"Bottom", "LabelH", {0, 10}, 2775, 1545},
                                           LayoutCase{"Right", "LabelV", {20, 0}, 3075, 1395},
                                           LayoutCase{"Corner", "LabelHV", {-20, 30}, 2475, 1845}),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Memos, ShrinkingBelowTheMarginsLeavesTheTextAreaAtItsLastSize)
{
    frmMemo *memo = create(QStringLiteral("Pequeno"));
    ASSERT_NE(memo, nullptr);
    // A height of 600 leaves a text area 600 - 400 = 200 twips high and 2775 - 150 = 2625 wide.
    memo->setHeight(600);
    const QSize last = memo->txtMemo->size();
    EXPECT_EQ(last, Twips::size(2625, 200));
    // At 300 high and 120 wide the text area would get a negative size, so it stays at 2625 by 200
    // while the window still takes the new size.
    memo->setHeight(300);
    memo->setWidth(120);
    EXPECT_EQ(memo->txtMemo->height(), last.height());
    EXPECT_EQ(memo->txtMemo->width(), last.width());
    EXPECT_EQ(memo->size(), Twips::size(120, 300));
    // The row stores the window's size, not the text area's.
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|120|300|")));
}

// --- colour and font ---

TEST_F(Memos, AChosenColourIsAppliedAndStoredACancelledOneChangesNothing)
{
    frmMemo *memo = create(QStringLiteral("Cor"));
    ASSERT_NE(memo, nullptr);
    // Unsaved text makes Save visible; the checks below show whether a colour store also stores
    // it.
    memo->txtMemo->setPlainText(QStringLiteral("texto"));
    // The dialog opens even when cancelled, and it is offered the memo's stored colour as text.
    memo->cmdCor_Click(); // cancelled
    EXPECT_EQ(CommonDialog::asked().last().defaultText, QStringLiteral("65535"));
    // A cancelled colour stores nothing, so the text stays unsaved and Save stays shown.
    EXPECT_FALSE(memo->cmdGuardar->isHidden());
    EXPECT_TRUE(row(memo->txtId).endsWith(QStringLiteral("|65535|0")));

    // 0xC0FFC0 is 12648384 in decimal, the form that is stored. Its low and high bytes are both
    // C0, so this case does not show the byte order.
    CommonDialog::setNextColour(0xC0FFC0);
    memo->cmdCor_Click();
    EXPECT_EQ(memo->txtCorFundo, QStringLiteral("12648384"));
    EXPECT_EQ(memo->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
    // The title bar and the text area take the colour along with the window.
    EXPECT_EQ(memo->lblTitle->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(memo->txtMemo->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xC0));
    // Storing the colour also stored the text typed before it.
    EXPECT_TRUE(row(memo->txtId).startsWith(QStringLiteral("Cor|texto|")));
    EXPECT_TRUE(row(memo->txtId).endsWith(QStringLiteral("|12648384|0")));
}

TEST_F(Memos, TheFontDialogStartsFromTheMemosFontAndAChoiceIsStored)
{
    frmMemo *memo = create(QStringLiteral("Letra"));
    ASSERT_NE(memo, nullptr);
    // setFonte takes the four stored strings (here Courier, 12, bold, not italic) and applies them
    // to the memo.
    memo->setFonte(QStringLiteral("Courier"), QStringLiteral("12"), QStringLiteral("True"),
                   QStringLiteral("False"));
    memo->cmdFonte_Click(); // cancelled
    QFont initial;
    // The dialog was offered the memo's current font as a QFont string, which parses back into
    // family, size and style.
    ASSERT_TRUE(initial.fromString(CommonDialog::asked().last().defaultText));
    EXPECT_EQ(initial.family(), QStringLiteral("Courier"));
    EXPECT_DOUBLE_EQ(initial.pointSizeF(), 12);
    EXPECT_TRUE(initial.bold());
    EXPECT_FALSE(initial.italic());
    // setFonte applied the font without storing it, so the row still has the defaults.
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|Tahoma|8,25|False|False|")));

    QFont chosen(QStringLiteral("Serif"));
    chosen.setPointSizeF(14);
    chosen.setItalic(true);
    // The queued font is what the next font dialog returns.
    CommonDialog::setNextFont(chosen);
    memo->cmdFonte_Click();
    EXPECT_EQ(memo->txtMemo->font().family(), QStringLiteral("Serif"));
    EXPECT_TRUE(memo->txtMemo->font().italic());
    EXPECT_FALSE(memo->txtMemo->font().bold());
    // The chosen size is stored as 14, with bold False and italic True.
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|Serif|14|False|True|")));
}

// --- deleting ---

TEST_F(Memos, CloseAsksAndYesDeletesTheMemoNoKeepsIt)
{
    frmMemo *memo = create(QStringLiteral("Apagar"));
    ASSERT_NE(memo, nullptr);
    const QString id = memo->txtId;
    // The close button asks first; No is queued, so nothing is deleted.
    MsgBox::setNextAnswer(MsgBox::No);
    memo->cmdFechar->click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    // The question is text 111, shown with no icon and with Yes and No buttons.
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(111));
    EXPECT_EQ(MsgBox::shown()[0].title, QStringLiteral("Zembra - Memo"));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::NoIcon);
    EXPECT_EQ(MsgBox::shown()[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(frmMemo::abertos().size(), 1);
    EXPECT_NE(row(id), QStringLiteral("<none>"));

    MsgBox::setNextAnswer(MsgBox::Yes);
    // Yes deletes the row and closes the memo.
    memo->cmdFechar->click();
    EXPECT_TRUE(frmMemo::abertos().isEmpty());
    EXPECT_EQ(row(id), QStringLiteral("<none>"));
}

TEST_F(Memos, AFailedDeleteKeepsTheMemoAndItsWindow)
{
    frmMemo *memo = create(QStringLiteral("Fica"));
    ASSERT_NE(memo, nullptr);
    letTheBookRunTestTriggers();
    // The trigger aborts every delete on TblMemos.
    sql("CREATE TRIGGER refuse BEFORE DELETE ON TblMemos BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    MsgBox::setNextAnswer(MsgBox::Yes);
    memo->cmdFechar->click();
    // The memo stays the only open one and stays visible, and the program does not end.
    EXPECT_EQ(frmMemo::abertos(), QList<frmMemo *>{memo});
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(ended, 0);
    // The user is told, in his words.
    ASSERT_EQ(MsgBox::shown().size(), 2);
    // The error begins with text 2509 and a blank line, and the database's message follows.
    EXPECT_TRUE(MsgBox::shown()[1].text.startsWith(Ler_Texto(2509) + QStringLiteral("\n\n")));
    EXPECT_EQ(MsgBox::shown()[1].icon, MsgBox::Critical);
}

TEST_F(Memos, AMemoWhoseFirstStoreFailedKeepsItsWindowAndText)
{
    letTheBookRunTestTriggers();
    // Every insert fails from here on, so the new memo cannot get a row.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON TblMemos BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    frmMemo *memo = create(QStringLiteral("Sem linha"));
    ASSERT_NE(memo, nullptr);
    // Without a row the memo has no ID, and Save shows from the start so the user can try again.
    EXPECT_TRUE(memo->txtId.isEmpty());
    EXPECT_FALSE(memo->cmdGuardar->isHidden());
    memo->txtMemo->setPlainText(QStringLiteral("não perder"));
    // Save tries the insert again and fails again. It keeps the text and the Save button, and
    // shows text 2500 followed by a blank line and the error.
    memo->cmdGuardar->click();
    EXPECT_FALSE(memo->cmdGuardar->isHidden());
    EXPECT_EQ(memo->txtMemo->toPlainText(), QStringLiteral("não perder"));
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(Ler_Texto(2500) + QStringLiteral("\n\n")));

    // Once the database takes it, Save inserts it.
    sql("DROP TRIGGER refuse;");
    // With the trigger gone, Save inserts the row and the memo takes its new ID.
    memo->cmdGuardar->click();
    EXPECT_FALSE(memo->txtId.isEmpty());
    EXPECT_TRUE(row(memo->txtId).startsWith(QStringLiteral("Sem linha|não perder|")));

    // Deleting a memo that was never stored closes it and touches no row.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON TblMemos BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    frmMemo *unstored = create(QStringLiteral("Outro"));
    ASSERT_NE(unstored, nullptr);
    const int rows = memoRows();
    MsgBox::setNextAnswer(MsgBox::Yes);
    // Yes closes the unstored memo, deletes nothing and leaves the first memo open.
    unstored->cmdFechar->click();
    EXPECT_EQ(frmMemo::abertos(), QList<frmMemo *>{memo});
    EXPECT_EQ(memoRows(), rows);
    EXPECT_EQ(ended, 0);
}

// --- after a restart ---

TEST_F(Memos, ARestartOpensEveryMemoAsItWasLeft)
{
    // Starts from an empty table, so the three rows made here are the only ones opened after the
    // restart.
    sql("DELETE FROM TblMemos");
    frmMemo *a = create(QStringLiteral("A"));
    frmMemo *b = create(QStringLiteral("B"));
    frmMemo *c = create(QStringLiteral("C"));
    ASSERT_TRUE(a && b && c);
    a->txtMemo->setPlainText(QStringLiteral("primeiro"));
    // a is moved and saved, b widened and recoloured, and c given a new font, so each kind of
    // stored change is checked after the restart.
    a->setLeftTop(1500, 900);
    a->cmdGuardar_Click();
    b->setWidth(4005);
    CommonDialog::setNextColour(0xFFC0C0);
    b->cmdCor_Click();
    QFont italic(QStringLiteral("Serif"));
    italic.setPointSizeF(11);
    italic.setItalic(true);
    CommonDialog::setNextFont(italic);
    c->cmdFonte_Click();
    // The rows before the restart; the same rows must come back unchanged.
    QStringList before;
    for (frmMemo *memo : {a, b, c})
        before << row(memo->txtId);

    // restart() opens the memos from the table again.
    restart();
    const QList<frmMemo *> open = frmMemo::abertos();
    ASSERT_EQ(open.size(), 3);
    QStringList after;
    // After the restart, abertos() gives the memos in the order their rows were made here, so
    // open[0] is a.
    for (frmMemo *memo : open) {
        after << row(memo->txtId);
        EXPECT_TRUE(memo->isVisible());
        EXPECT_TRUE(memo->cmdGuardar->isHidden());
        // Each window shows exactly the place and size its numbers hold.
        EXPECT_EQ(memo->geometry(), Twips::rect(memo->Left(), memo->Top(), memo->Width(), memo->Height()));
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(open[0]->txtMemo->toPlainText(), QStringLiteral("primeiro"));
    EXPECT_EQ(open[0]->pos(), Twips::point(1500, 900));
    EXPECT_EQ(open[1]->width(), Twips::toPixels(4005));
    // Set as 0xFFC0C0 and shown as red C0, green C0, blue FF, so the lowest byte of the stored
    // number is red.
    EXPECT_EQ(open[1]->txtMemo->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xFF));
    EXPECT_EQ(open[2]->txtMemo->font().family(), QStringLiteral("Serif"));
    EXPECT_TRUE(open[2]->txtMemo->font().italic());
}

TEST_F(Memos, AtMostAHundredOpenAndOnlyTheUsersOwn)
{
    // One script makes 101 rows for user 0 and one row for user 7, which is 102 rows in all.
    sql("DELETE FROM TblMemos;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 101) "
        "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
        "FontBold, FontItalic, CorFundo, Utilizador) "
        "SELECT 'memo ' || i, '', 10 * i, 10 * i, 2775, 1395, 'Tahoma', '8,25', 'False', 'False', 65535, 0 "
        "FROM n;"
        "INSERT INTO TblMemos (Titulo, Utilizador) VALUES ('dele', 7);");
    restart();
    const QList<frmMemo *> open = frmMemo::abertos();
    // Only a hundred of the 102 rows open.
    ASSERT_EQ(open.size(), 100);
    EXPECT_EQ(open.first()->lblTitle->text(), QStringLiteral("memo 1"));
    // memo 1 opens first and memo 100 last, so memo 101 is left closed.
    EXPECT_EQ(open.last()->lblTitle->text(), QStringLiteral("memo 100"));
}

// A stored place or size that no window can take (not a number, beyond the
// integer range, no size at all) shows the memo at its design place and size,
// and stays stored as it is, to the byte, through the showing, its layout and
// a store of its text; the user's sizing stores the memo's geometry.
struct StoredGeometryCase
{
    const char *name;
    // Each case goes into LeftForm, TopForm, Width and Height as the same SQL literal.
    const char *value; // as SQL, in each of the four columns
};

// Prints the SQL value, which tells the cases apart in failure output.
void PrintTo(const StoredGeometryCase &c, std::ostream *os)
{
    *os << c.value;
}

class StoredGeometry : public Memos, public ::testing::WithParamInterface<StoredGeometryCase>
{
  protected:
    // quote() writes each column with its SQLite type visible (text in quotes, NULL as NULL), so a
    // changed type or a rewritten number would show.
    static QString geometryColumns(const QString &id)
    {
        return DE::instance()
            .cn
            .statement("SELECT quote(LeftForm) || ',' || quote(TopForm) || ',' || quote(Width) || ',' || "
                       "quote(Height) AS g FROM TblMemos WHERE ID = " +
                       id.toUtf8())
            .fetchAll()
            .textOrEmpty(QStringLiteral("g"));
    }
};

TEST_P(StoredGeometry, ShowsTheDesignSizeAndKeepsTheStoredValuesUntilTheUserSizesTheMemo)
{
    const QByteArray value = GetParam().value;
    // The value is spliced in as SQL, so text stays text and NULL stays NULL in all four columns.
    sql("DELETE FROM TblMemos; INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, "
        "Utilizador) VALUES ('velho', 'texto', " +
        value + ", " + value + ", " + value + ", " + value + ", 0);");
    // The expected columns are the same value four times, joined by commas.
    const QString stored = QStringList(4, QString::fromUtf8(value)).join(u',');
    restart();
    ASSERT_EQ(frmMemo::abertos().size(), 1);
    frmMemo *memo = frmMemo::abertos().first();
    // The row is read before any store, so this is the value as the restart left it.
    ASSERT_EQ(geometryColumns(memo->txtId), stored); // each value as quote() writes it, as typed here
    // Each of these values gives the design size, 2775 by 1395 twips.
    EXPECT_EQ(memo->size(), Twips::size(2775, 1395));

    // Lets pending events run, so a store brought on by showing or laying out the memo would
    // already be in the row.
    QTest::qWait(50);
    memo->txtMemo->setPlainText(QStringLiteral("novo"));
    // Storing the text must leave the four geometry columns as they were.
    memo->cmdGuardar_Click();
    // guardarMemos(false) must return true and, as the next checks show, leave Save hidden and the
    // geometry as stored.
    EXPECT_TRUE(frmMemo::guardarMemos(false));
    EXPECT_TRUE(memo->cmdGuardar->isHidden());
    EXPECT_EQ(DE::instance()
                  .cn.statement("SELECT Descricao FROM TblMemos WHERE ID = " + memo->txtId.toUtf8())
                  .fetchAll()
                  .textOrEmpty(QStringLiteral("Descricao")),
              "novo");
    EXPECT_EQ(geometryColumns(memo->txtId), stored);

    const int shown = memo->width();
    // Dragging the right grip 20 pixels left makes the width the shown width less 20 pixels, and
    // stores all four numbers from the memo.
    drag(memo, memo->LabelV, QPoint(2, 2), QPoint(-20, 0));
    EXPECT_EQ(memo->Width(), Twips::fromPixels(shown - 20));
    EXPECT_EQ(geometryColumns(memo->txtId), QStringLiteral("%1,%2,%3,%4")
                                                .arg(memo->Left())
                                                .arg(memo->Top())
                                                .arg(memo->Width())
                                                .arg(memo->Height()));
    // The height was not dragged, so it stays the design height.
    EXPECT_EQ(memo->Height(), 1395);
}

// The cases are zero, a negative value, the smallest int, a double beyond the int range, text and
// NULL.
INSTANTIATE_TEST_SUITE_P(Values, StoredGeometry,
                         ::testing::Values(StoredGeometryCase{"Zero", "0"},
                                           StoredGeometryCase{"Negative", "-5"},
                                           StoredGeometryCase{"Smallest", "-2147483648"},
                                           StoredGeometryCase{"BeyondRange", "1.0e+300"},
                                           StoredGeometryCase{"Text", "'abc'"},
                                           StoredGeometryCase{"Null", "NULL"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Memos, AMemoOffEveryScreenOpensOnTheScreenAndKeepsItsPlaceUntilMoved)
{
    // A place of 150000 by 90000 twips is far beyond any screen the tests run on.
    sql("DELETE FROM TblMemos;"
        "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
        "FontBold, FontItalic, CorFundo, Utilizador) "
        "VALUES ('longe', '', 150000, 90000, 2775, 1395, 'Tahoma', '8,25', 'False', 'False', 65535, 0);");
    restart();
    ASSERT_EQ(frmMemo::abertos().size(), 1);
    frmMemo *memo = frmMemo::abertos().first();
    // The window is shown inside the primary screen's usable area.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(memo->geometry())) << memo->x() << "," << memo->y();
    // The stored place is left as it was after the memo is placed on the screen.
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|150000|90000|")));
    // A size change stores the new width but keeps the stored place.
    memo->setWidth(3000);
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|150000|90000|3000|")));

    // Moved by the user, it is stored where it now is.
    const QPoint shown = memo->pos();
    // A title drag of -4, -2 pixels moves the memo from where it is shown, and that place replaces
    // the stored one.
    drag(memo, memo->lblTitle, QPoint(10, 5), QPoint(-4, -2));
    EXPECT_EQ(memo->pos(), shown - QPoint(4, 2));
    EXPECT_TRUE(row(memo->txtId)
                    .contains(QStringLiteral("|%1|%2|3000|")
                                  .arg(Twips::fromPixels(shown.x() - 4))
                                  .arg(Twips::fromPixels(shown.y() - 2))));
}

// A stored size far beyond any screen (typed into the book, or brought by a
// merge) is shown no larger than the screen, laid out for the size shown, and
// stays stored as it was until the user sizes the memo.
TEST_F(Memos, AHugeStoredSizeIsShownWithinTheScreenAndKeptAsStored)
{
    // One row has the largest int for both sizes, and one is only very wide.
    sql("DELETE FROM TblMemos;"
        "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
        "FontBold, FontItalic, CorFundo, Utilizador) VALUES "
        "('enorme', '', 0, 0, 2147483647, 2147483647, 'Tahoma', '8,25', 'False', 'False', 65535, 0),"
        "('largo', '', 495, 645, 600000, 1395, 'Tahoma', '8,25', 'False', 'False', 65535, 0);");
    restart();
    const QList<frmMemo *> open = frmMemo::abertos();
    ASSERT_EQ(open.size(), 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (frmMemo *memo : open) {
        SCOPED_TRACE(memo->lblTitle->text().toStdString());
        // Both memos fit the screen, with the close button and the corner grip inside the window.
        EXPECT_TRUE(screen.contains(memo->geometry())) << memo->width() << "x" << memo->height();
        EXPECT_TRUE(memo->rect().contains(memo->cmdFechar->geometry()));
        EXPECT_TRUE(memo->rect().contains(memo->LabelHV->geometry()));
    }
    // The largest size is shown at exactly the screen's size.
    EXPECT_EQ(open[0]->size(), screen.size());
    // The wide memo keeps its stored height.
    EXPECT_EQ(open[1]->height(), Twips::toPixels(1395));
    // The stored sizes stay as typed until the user changes one.
    EXPECT_TRUE(row(open[0]->txtId).contains(QStringLiteral("|0|0|2147483647|2147483647|")));
    EXPECT_TRUE(row(open[1]->txtId).contains(QStringLiteral("|495|645|600000|1395|")));

    // Sized by its grip, it goes on from the size the user sees.
    frmMemo *memo = open[1];
    const int shown = memo->width();
    // The grip drag starts from the shown width, not from the stored 600000.
    drag(memo, memo->LabelV, QPoint(2, 2), QPoint(-20, 0));
    EXPECT_EQ(memo->width(), shown - 20);
    EXPECT_TRUE(row(memo->txtId).contains(QStringLiteral("|%1|1395|").arg(Twips::fromPixels(shown - 20))));
}

struct ScreenCase
{
    const char *name;
    QRect window;
    QRect expected;
};

// Tests the placement function alone, with the areas given, so no real screen is needed.
class OnScreen : public ::testing::TestWithParam<ScreenCase>
{
};

TEST_P(OnScreen, AWindowWhoseTitleCannotBeReachedIsMovedOntoTheFirstArea)
{
    // Two areas side by side: the first is 1000 by 700, and the second runs from 1000 to 1800 and
    // is 600 high.
    const QList<QRect> areas{QRect(0, 0, 1000, 700), QRect(1000, 0, 800, 600)};
    // The 20 is passed in as the title's height.
    EXPECT_EQ(frmMemo::placeOnScreen(GetParam().window, 20, areas), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Places, OnScreen,
    ::testing::Values(ScreenCase{"Inside", {100, 100, 185, 93}, {100, 100, 185, 93}},
                      ScreenCase{"OnTheSecondScreen", {1200, 300, 185, 93}, {1200, 300, 185, 93}},
                      ScreenCase{"PartlyOffWithTheTitleReachable", {960, 650, 185, 93}, {960, 650, 185, 93}},
                      ScreenCase{"BeyondTheRight", {5000, 100, 185, 93}, {815, 100, 185, 93}},
                      ScreenCase{"BelowTheSecondScreen", {1200, 650, 185, 93}, {815, 607, 185, 93}},
                      ScreenCase{"AboveTheTop", {100, -80, 185, 93}, {100, 0, 185, 93}},
                      ScreenCase{"OnlyItsLastPixelsShow", {-170, 100, 185, 93}, {0, 100, 185, 93}},
                      ScreenCase{"LargerThanTheScreen", {3000, 3000, 1500, 900}, {0, 0, 1500, 900}}),
    [](const ::testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.name); });

// --- pictures to look at ---

TEST_F(Memos, Shots)
{
    // For each language the setting is stored in the database, the table is cleared and the
    // program restarted, so every picture is taken with that language in effect.
    for (const char *language : everyLanguage()) {
        DE::instance().run("cmdUPDATEIdioma", {QLatin1String(language)});
        sql("DELETE FROM TblMemos");
        restart();
        main->move(0, 0);
        main->show();
        // Three memos: one with text only; one moved, widened, recoloured and given an italic
        // serif; one moved, made taller, recoloured and given a bold sans.
        frmMemo *yellow = create(QStringLiteral("Compras"));
        frmMemo *green = create(QStringLiteral("Telefonar"));
        frmMemo *pink = create(QStringLiteral("Ideias"));
        ASSERT_TRUE(yellow && green && pink);
        yellow->txtMemo->setPlainText(QStringLiteral("leite\npão\nlaranjas"));
        green->setLeftTop(3600, 900);
        green->setWidth(3600);
        CommonDialog::setNextColour(0xC0FFC0);
        green->cmdCor_Click();
        QFont serif(QStringLiteral("Serif"));
        serif.setPointSizeF(11);
        serif.setItalic(true);
        CommonDialog::setNextFont(serif);
        green->cmdFonte_Click();
        green->txtMemo->setPlainText(QStringLiteral("Ligar à Ana às 15h"));
        green->cmdGuardar_Click();
        pink->setLeftTop(1500, 3600);
        pink->setHeight(2100);
        CommonDialog::setNextColour(0xE0C0FF);
        pink->cmdCor_Click();
        QFont bold(QStringLiteral("Sans"));
        bold.setPointSizeF(10);
        bold.setBold(true);
        CommonDialog::setNextFont(bold);
        pink->cmdFonte_Click();
        pink->txtMemo->setPlainText(QStringLiteral("Férias: Açores?"));
        // Lets the new fonts and colours paint before the windows are grabbed.
        QApplication::processEvents();

        // The desktop as it would show: the main window, the memos over it.
        QPixmap desktop(main->frameGeometry().size().expandedTo(QSize(700, 560)));
        desktop.fill(QColor(0x3a, 0x6e, 0xa5));
        QPainter painter(&desktop);
        // The main window is drawn first and the memos over it, in the order they were made.
        painter.drawPixmap(main->pos(), main->grab());
        for (frmMemo *memo : {yellow, green, pink}) {
            painter.drawPixmap(memo->pos(), memo->grab());
            // Each memo is also kept as its own picture, named by language and title.
            expectPaintedAndKeep(
                memo->grab(),
                QStringLiteral("frmMemo_%1_%2").arg(QLatin1String(language), memo->lblTitle->text()));
        }
        painter.end();
        expectPaintedAndKeep(desktop, QStringLiteral("frmMemo_%1_desktop").arg(QLatin1String(language)));
        // Deleted so the next language starts with no memo open.
        for (frmMemo *memo : {yellow, green, pink})
            delete memo;
    }
}

} // namespace
