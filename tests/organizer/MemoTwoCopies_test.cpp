// Two copies of the program with one memo open, both typing into it: the
// copy that leaves first stores its text, and the Exit of the other asks as
// Save does (keep mine, keep the stored one, go back; for a memo the first
// deleted, keep it as a new memo) rather than keeping its text as a new memo
// without a word. Going back stays in the program with the memo as it was.
#include "organizer/MemoFixture.h"
#include "support/TwoCopies.h"
#include "support/WindowManagerRun.h"
#include "ui/Twips.h"

#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Choice = LoadedRow::Choice;

struct ExitCase
{
    const char *name;
    bool deleted; // the first copy deleted the memo; else it stored its own text
    int answer;   // a Choice when changed, MsgBox::Yes or No when deleted
    bool leaves;
    const char *stored; // the memo's text in the book afterwards (a new memo's when deleted)
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class MemoExitAfterTheOtherCopy : public Memos, public ::testing::WithParamInterface<ExitCase>
{
};

TEST_P(MemoExitAfterTheOtherCopy, AsksAsSaveDoes)
{
    const ExitCase &c = GetParam();
    sql("DELETE FROM TblTarefas"); // Exit asks only about the memo
    frmMemo *mine = storedMemo(QStringLiteral("lista"));
    ASSERT_NE(mine, nullptr);
    const QString id = mine->txtId;

    {
        // The other copy opens the memo as its start-up does, and leaves first.
        OtherCopy other;
        frmMemo *theirs = frmMemo::abrir(DE::instance().run("cmdListarMemos", {state().IDUtilizador}));
        if (c.deleted) {
            MsgBox::setNextAnswer(MsgBox::Yes);
            theirs->cmdFechar_Click();
        } else {
            type(theirs, QStringLiteral(" da outra"));
            EXPECT_TRUE(frmMemo::guardarMemos(false));
            theirs->close();
        }
    }
    ASSERT_EQ(frmMemo::abertos(), QList<frmMemo *>{mine});

    type(mine, QStringLiteral(" e pao"));
    MsgBox::setTestDouble(true);
    if (c.deleted)
        MsgBox::setNextAnswer(MsgBox::Result(c.answer));
    else
        answerChangedMeanwhile(Choice(c.answer));
    main->Sair_Click();

    ASSERT_NO_FATAL_FAILURE(expectQuestionAboutTheOtherCopy(c.deleted));
    EXPECT_EQ(ended, c.leaves ? 1 : 0);
    if (c.deleted) {
        EXPECT_EQ(storedText(id), QStringLiteral("<none>"));
    }
    EXPECT_EQ(storedText(mine->txtId), QString::fromUtf8(c.stored));
    EXPECT_EQ(memoRows(), c.deleted && !c.leaves ? 0 : 1) << "no memo is made behind the user's back";
    if (!c.leaves) {
        // Back to the memo: open, with what was typed, and Save shown.
        EXPECT_EQ(frmMemo::abertos(), QList<frmMemo *>{mine});
        EXPECT_EQ(mine->txtMemo->toPlainText(), QStringLiteral("lista e pao"));
        EXPECT_FALSE(mine->cmdGuardar->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoExitAfterTheOtherCopy,
    ::testing::Values(ExitCase{"ChangedKeepMine", false, int(Choice::KeepMine), true, "lista e pao"},
                      ExitCase{"ChangedKeepStored", false, int(Choice::KeepStored), true, "lista da outra"},
                      ExitCase{"ChangedGoBack", false, int(Choice::GoBack), false, "lista da outra"},
                      ExitCase{"DeletedKeptAsNewMemo", true, MsgBox::Yes, true, "lista e pao"},
                      ExitCase{"DeletedGoBack", true, MsgBox::No, false, "<none>"}),
    [](const auto &info) { return std::string(info.param.name); });

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class MemoExit : public Memos
{
  protected:
    // The other copy stores its own text in the memo, as its Save does.
    static void changedByTheOtherCopy(const frmMemo *memo)
    {
        OtherCopy other;
        DE::instance().run("cmdUpdateMemoTexto", {QStringLiteral("da outra"), memo->txtId});
    }
};

// Two memos changed by the other copy: Exit asks about each by its title,
// in turn, rather than twice in the same words.
TEST_F(MemoExit, AsksAboutEachChangedMemoByItsTitle)
{
    sql("DELETE FROM TblTarefas"); // Exit asks only about the memos
    for (const char *title : {"Compras", "Casa"}) {
        frmMemo *memo = create(QString::fromLatin1(title));
        ASSERT_NE(memo, nullptr);
        memo->txtMemo->setPlainText(QStringLiteral("lista"));
        memo->cmdGuardar->click();
    }
    restart();
    const QList<frmMemo *> open = frmMemo::abertos();
    ASSERT_EQ(open.size(), 2);
    for (frmMemo *memo : open) {
        changedByTheOtherCopy(memo);
        type(memo, QStringLiteral(" minha"));
    }

    MsgBox::setTestDouble(true);
    answerChangedMeanwhile(Choice::KeepMine);
    answerChangedMeanwhile(Choice::KeepMine);
    main->Sair_Click();

    ASSERT_EQ(MsgBox::shown().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(MsgBox::shown()[i].text, questionAboutTheOtherCopy(false, open[i]->lblTitle->text()));
        EXPECT_EQ(storedText(open[i]->txtId), QStringLiteral("lista minha"));
    }
    EXPECT_NE(open[0]->lblTitle->text(), open[1]->lblTitle->text());
    EXPECT_EQ(ended, 1);
}

// Under a window manager, Exit chosen in the main window: the question
// stands over the memo it names, which is in sight above the main window and
// not hidden by the question (a box centred over the small memo covered it);
// after "Back to editing" the memo is active and the user's keys go on into
// its text (the main window took them back once, and covered the memo).
TEST_F(MemoExit, BackToEditingLeavesTheMemoInFrontWithTheKeys)
{
    if (!underWindowManager())
        return runUnderWindowManager();
    sql("DELETE FROM TblTarefas");
    frmMemo *memo = storedMemo(QStringLiteral("lista"));
    ASSERT_NE(memo, nullptr);
    changedByTheOtherCopy(memo);
    type(memo, QStringLiteral(" e pao"));
    main->showCentred();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    MsgBox::setTestDouble(false);
    QString asked;
    bool over = false;
    bool inSight = false;
    bool uncovered = false;
    QString places;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow())
            return;
        answer.stop();
        asked = box->text();
        over = box->parentWidget() == memo;
        inSight = memo->isVisible() && stackedAbove(*memo, *main);
        uncovered = !box->frameGeometry().intersects(memo->frameGeometry());
        places = QStringLiteral("question at %1, memo at %2")
                     .arg(rectText(box->frameGeometry()), rectText(memo->frameGeometry()));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")}); // back to editing
    });
    answer.start(50);
    main->Sair_Click();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(asked, questionAboutTheOtherCopy(false, QStringLiteral("Compras")));
    EXPECT_TRUE(over) << "the question does not stand over the memo";
    EXPECT_TRUE(inSight) << "the memo is not in sight while it is asked about";
    EXPECT_TRUE(uncovered) << "the question hides the memo it names: " << places.toStdString();

    const auto memoHasTheKeys = [&] {
        return QApplication::activeWindow() == memo && QApplication::focusWidget() == memo->txtMemo;
    };
    ASSERT_TRUE(QTest::qWaitFor(memoHasTheKeys, 10000)) << "the memo is not active with the keys";
    QTest::qWait(1000); // whatever the window manager does after the box, it has done
    EXPECT_TRUE(memoHasTheKeys());
    EXPECT_TRUE(stackedAbove(*memo, *main)) << "the main window covers the memo";
    xdotool({QStringLiteral("type"), QStringLiteral("!")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return memo->txtMemo->toPlainText() == QStringLiteral("lista e pao!"); }, 10000))
        << memo->txtMemo->toPlainText().toStdString();
}

struct KeptPlace
{
    const char *name;
    bool inTheCorner; // the memo lies in the bottom right corner of the screen; else in its middle
};

void PrintTo(const KeptPlace &c, std::ostream *os)
{
    *os << c.name;
}

class MemoKeptAtTheEnd : public MemoExit, public ::testing::WithParamInterface<KeptPlace>
{
};

// A termination signal ends the program without a question: the text typed
// into a memo the other copy changed is kept as a new memo, which lies apart
// from the stored one, on the screen, so that the next start shows two memos
// and not one over the other.
TEST_P(MemoKeptAtTheEnd, LiesApartFromTheStoredOneOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = Twips::size(2775, 1395); // a new memo's
    const QPoint at = GetParam().inTheCorner ? screen.bottomRight() - QPoint(size.width(), size.height())
                                             : screen.center() - QPoint(size.width(), size.height()) / 2;
    frmMemo *memo = create(QStringLiteral("Compras"));
    ASSERT_NE(memo, nullptr);
    memo->setLeftTop(Twips::fromPixels(at.x()), Twips::fromPixels(at.y()));
    memo->Guardar();
    restart();
    ASSERT_EQ(frmMemo::abertos().size(), 1);
    memo = frmMemo::abertos().first();
    const QString storedId = memo->txtId;
    changedByTheOtherCopy(memo);
    type(memo, QStringLiteral("minha"));

    MsgBox::setTestDouble(true);
    Program::end(0); // as a termination signal ends it
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    ASSERT_NE(memo->txtId, storedId);
    EXPECT_EQ(storedText(memo->txtId), QStringLiteral("minha"));
    EXPECT_EQ(storedText(storedId), QStringLiteral("da outra"));

    const auto place = [](const QString &id) {
        const QStringList fields = row(id).split(u'|');
        return Twips::rect(fields.value(2).toInt(), fields.value(3).toInt(), fields.value(4).toInt(),
                           fields.value(5).toInt());
    };
    const QRect stored = place(storedId);
    const QRect kept = place(memo->txtId);
    EXPECT_EQ(kept.size(), stored.size());
    EXPECT_TRUE(screen.contains(kept)) << "off the screen";
    // The stored memo's title strip stays in sight beside the kept one.
    const int title = Twips::toPixels(300);
    EXPECT_GE(qAbs(kept.x() - stored.x()), title);
    EXPECT_GE(qAbs(kept.y() - stored.y()), title);
}

INSTANTIATE_TEST_SUITE_P(Places, MemoKeptAtTheEnd,
                         ::testing::Values(KeptPlace{"InTheMiddle", false}, KeptPlace{"InTheCorner", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
