#include "ui/ComboBox.h"
#include "ui/FocusColours.h"
#include "ui/FormBase.h"
#include "ui/KeyPreview.h"
#include "ui/WindowShortcuts.h"
#include "support/WindowManagerRun.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// --- focus colours ---

TEST(FocusColoursTest, BoxesTurnPaleYellowWithTheFocusAndWhiteWithout)
{
    QWidget window;
    auto *text = new QLineEdit(&window);
    auto *combo = new ComboBox(&window);
    FocusColours::apply({text, combo});
    const QColor paleYellow(255, 255, 192);

    for (QWidget *box : {static_cast<QWidget *>(text), static_cast<QWidget *>(combo)}) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        EXPECT_EQ(box->palette().color(QPalette::Base), paleYellow);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->palette().color(QPalette::Base), Qt::white);
    }
    EXPECT_EQ(combo->palette().color(QPalette::Button), Qt::white);
}

// --- key preview ---

class KeyPreviewTest : public ::testing::Test
{
  protected:
    KeyPreviewTest()
    {
        auto *layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        layout->addWidget(box);
        preview = new KeyPreview(&window, [this](int key, Qt::KeyboardModifiers) {
            seen.append(key);
            return key == Qt::Key_X; // swallowed
        });
        window.show();
        box->setFocus();
    }

    void press(QWidget *target, int key, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }

    QWidget window;
    QLineEdit *box = nullptr;
    KeyPreview *preview = nullptr;
    QList<int> seen;
};

TEST_F(KeyPreviewTest, WindowSeesEachKeyOnceBeforeTheControl)
{
    ASSERT_EQ(window.focusWidget(), box);
    preview->setKeyPreview(true);

    press(box, Qt::Key_A, "a");
    press(box, Qt::Key_F2); // ignored by the box, so passed up to the window too
    press(box, Qt::Key_X, "x");

    EXPECT_EQ(seen, (QList<int>{Qt::Key_A, Qt::Key_F2, Qt::Key_X}));
    EXPECT_EQ(box->text(), "a"); // the swallowed x never reached the box
}

TEST_F(KeyPreviewTest, SwitchedOffTheWindowSeesNothing)
{
    preview->setKeyPreview(true);
    preview->setKeyPreview(false);
    press(box, Qt::Key_X, "x");
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(box->text(), "x");
}

TEST_F(KeyPreviewTest, KeysOfOtherWindowsAreNotSeen)
{
    preview->setKeyPreview(true);
    QLineEdit other;
    other.show();
    press(&other, Qt::Key_A, "a");
    EXPECT_TRUE(seen.isEmpty());
}

// A disabled window (the main window behind a reminder) takes no key: not its
// preview, nor its commands, nor its controls. Enabled again, each of them
// works, so the keys below do reach a window that may take them.
TEST_F(KeyPreviewTest, ADisabledWindowTakesNoKey)
{
    preview->setKeyPreview(true);
    new WindowShortcutsFirst(&window);
    auto *command = new QAction(&window);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    window.addAction(command);
    int commands = 0;
    QObject::connect(command, &QAction::triggered, [&] { ++commands; });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto typeAll = [&] {
        QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_A);
        QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
    };
    window.setEnabled(false);
    typeAll();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(box->text(), "");

    window.setEnabled(true);
    box->setFocus();
    typeAll();
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Escape, Qt::Key_A, Qt::Key_Control})); // E ran the command
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(box->text(), "a");
}

// --- the keyboard among windows ---

// A main window with a box and a command on Ctrl+E, and a window of its own
// without a parent (as the birthday list is), closed by Esc.
struct TwoWindows
{
    TwoWindows()
    {
        main.setObjectName(QStringLiteral("main"));
        auto *layout = new QVBoxLayout(&main);
        box = new QLineEdit(&main);
        layout->addWidget(box);
        auto *command = new QAction(&main);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        main.addAction(command);
        new WindowShortcutsFirst(&main); // as the main window has
        QObject::connect(command, &QAction::triggered, [this] { ++commands; });
        owned.setObjectName(QStringLiteral("owned"));
        new QLineEdit(&owned);
    }

    // The keys a user types, delivered where the program's keyboard focus is.
    void type(const QString &letters)
    {
        for (const QChar c : letters)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void commandKey() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier); }

    QWidget main;
    QLineEdit *box = nullptr;
    QDialog owned;
    int commands = 0;
};

// Where nobody else hands the keyboard round, the program does: a shown window
// takes it, a window shown without activation leaves it, and a closed window
// gives it back to the window that had it before.
void checkTheKeyboardFollowsTheWindows()
{
    TwoWindows w;
    w.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.main));
    ASSERT_EQ(QApplication::focusWidget(), w.box);
    w.type(QStringLiteral("ab"));
    w.commandKey();
    EXPECT_EQ(w.box->text(), "ab");
    EXPECT_EQ(w.commands, 1);

    w.owned.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.owned));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.owned.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.main));
    w.type(QStringLiteral("c"));
    w.commandKey();
    EXPECT_EQ(w.box->text(), "abc");
    EXPECT_EQ(w.commands, 2);

    QWidget quiet;
    quiet.setAttribute(Qt::WA_ShowWithoutActivating);
    quiet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&quiet));
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeWindow(), &w.main);
}

TEST(WindowFocus, WithoutAWindowManagerTheKeyboardFollowsTheWindows)
{
    if (!onXWithoutWindowManager())
        return runWithoutWindowManager();
    checkTheKeyboardFollowsTheWindows();
}

TEST(WindowFocus, UnderAWindowManagerTheKeyboardFollowsTheWindows)
{
    if (!underWindowManager())
        return runUnderWindowManager();
    checkTheKeyboardFollowsTheWindows();
}

// A window the platform activates while it is hidden (as it may just after
// hiding it) comes back with the keys in the control that had them, not in
// the next one, which Qt gives them to as it finds that control not visible.
TEST(WindowFocus, AHiddenWindowActivatedKeepsTheControlThatHadTheKeys)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("Ana"), QStringLiteral("Bia"), QStringLiteral("Rui")});
    layout->addWidget(list);
    layout->addWidget(new QPushButton(QStringLiteral("New"), &window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    list->setCurrentRow(0);

    window.hide();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), list);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
}

// --- form life ---

class TracedForm : public FormBase<QDialog>
{
  public:
    QStringList trace;
    bool refuseClose = false;

  protected:
    void Form_Load() override { trace << "Load"; }
    void Form_Activate() override { trace << "Activate"; }
    void Form_QueryUnload(bool &cancel) override
    {
        trace << "QueryUnload";
        cancel = refuseClose;
    }
    void Form_Unload(bool &) override { trace << "Unload"; }
};

void activate(QWidget *w)
{
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(w, &event);
}

TEST(FormBaseTest, LoadsOnceBeforeShowingAndAgainAfterAnUnload)
{
    TracedForm form;
    form.Load(); // an opener setting controls first
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(form.trace.count("Load"), 1);

    form.close();
    form.show();
    EXPECT_EQ(form.trace.count("Load"), 2);
}

TEST(FormBaseTest, QueryUnloadCanCancelTheClose)
{
    TracedForm form;
    form.show();
    form.refuseClose = true;
    form.close();
    EXPECT_TRUE(form.isVisible());

    form.refuseClose = false;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &esc); // Esc unloads a dialog like its close box
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.trace.filter("Unload"), (QStringList{"QueryUnload", "QueryUnload", "Unload"}));
}

TEST(FormBaseTest, ActivatesWhenAnotherFormWasActiveNotWhenTheProgramComesBack)
{
    TracedForm first, second;
    first.show();
    second.show();
    first.trace.clear();

    activate(&first);
    activate(&first); // back from another program: the same form was active last
    activate(&second);
    activate(&first);

    EXPECT_EQ(first.trace, (QStringList{"Activate", "Activate"}));
}

} // namespace
