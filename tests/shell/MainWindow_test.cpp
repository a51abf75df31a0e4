/*
 * Tests of the main window that start it through the fixture's start() or startShown(), drive it
 * by keys, tray-icon events and menu actions, and check what the user-interface doubles recorded:
 * message boxes with their answers, modal windows, tray icons and tips, popup menus, and the
 * fixture's end counter. Exit, HideAndRestore and MenuKeysInTheSearchBox run one test body over a
 * table of cases. State shared with the program, such as state() rights and neighbours() entry
 * points, is set before the call it affects, and the fixture resets the neighbours and the program
 * around each test.
 */
#include "admin/frmLogin.h"
#include "organizer/frmAniversarios.h"
#include "organizer/frmPopup.h"
#include "shell/MainFixture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

namespace {

class MainWindow : public MainWindowTest
{
  protected:
    // Runs the start-up and then shows the window centred, for tests that check whether closing,
    // keys or clicks hide or restore a visible window.
    Main &startShown()
    {
        Main &window = start();
        window.showCentred();
        return window;
    }

    // A key pressed in the contact list, as the window sees it first.
    void press(Main &window, int key)
    {
        window.ListaNomes->setFocus();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // The event goes to the control that holds the focus, so the contact list sees the key
        // before the window; with no focus control it falls back to the window itself.
        QApplication::sendEvent(window.focusWidget() ? window.focusWidget() : &window, &event);
    }

    void addTask()
    {
        // The repetition row goes in first because the task refers to it by IDRepeticao 1; the
        // task belongs to user 0.
        sql("INSERT INTO TblRepeticao (Nome) VALUES ('No');"
            "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) "
            "VALUES ('call Ana', '2030-01-01', '10:00', 0, 1)");
    }
};

// One exit from the tray menu: whether a task exists, the answer queued for the question, whether
// the window is hidden and locked first, and whether the program is expected to end.
struct ExitCase
{
    const char *name;
    bool tasks;
    MsgBox::Result answer;
    bool locked; // hidden and locked before the exit
    bool ends;
};

class Exit : public MainWindow, public ::testing::WithParamInterface<ExitCase>
{
};

TEST_P(Exit, AsksOnlyWithTasksAndRemovesBothIcons)
{
    const ExitCase &c = GetParam();
    // The English language makes the question match the expected text below.
    sql("UPDATE TblConfig SET Idioma = 'InglesUK'");
    if (c.tasks)
        addTask();
    Main &window = startShown();
    if (c.locked) {
        state().PermSystemTray = true;
        window.Minimizar_Tray();
        ASSERT_TRUE(Tray::isShown(2));
    }
    // Queued before the trigger because the question, if any, is asked inside it.
    MsgBox::setNextAnswer(c.answer);

    window.SystemTraySair->trigger();

    // Case TasksNo: a task exists, so one Yes/No question is shown, No is answered, ended stays 0,
    // and icon 1 and the window remain.
    if (c.tasks) {
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(
            MsgBox::shown()[0].text,
            "Warning: you have scheduled tasks.\r\nIf you exit Zembra, you will not be reminded when they "
            "fall due.\r\nDo you really want to exit?");
        EXPECT_EQ(MsgBox::shown()[0].buttons, MsgBox::YesNo);
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Exclamation);
    } else {
        EXPECT_TRUE(MsgBox::shown().isEmpty());
    }
    EXPECT_EQ(ended, c.ends ? 1 : 0);
    // Case Locked: icon 2 was shown while locked, and an exit removes both icon 1 and icon 2.
    if (c.ends) {
        EXPECT_FALSE(Tray::isShown(1));
        EXPECT_FALSE(Tray::isShown(2));
    } else {
        EXPECT_TRUE(Tray::isShown(1));
        EXPECT_TRUE(window.isVisible());
    }
}

// The name function turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, Exit,
                         ::testing::Values(ExitCase{"NoTasks", false, MsgBox::No, false, true},
                                           ExitCase{"TasksYes", true, MsgBox::Yes, false, true},
                                           ExitCase{"TasksNo", true, MsgBox::No, false, false},
                                           ExitCase{"Locked", false, MsgBox::No, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The windows that have no parent (the birthday list, the login, the task
// reminder) show the program's icon, as the main window does.
TEST_F(MainWindow, EveryWindowShowsTheProgramsIcon)
{
    start();
    // Icons are compared as 32 by 32 pixel images, since QIcon objects made apart are not compared
    // by content.
    const QImage program = QIcon(QStringLiteral(":/icons/zembra.png")).pixmap(32, 32).toImage();
    ASSERT_FALSE(program.isNull());
    EXPECT_EQ(main->windowIcon().pixmap(32, 32).toImage(), program);
    frmAniversarios &birthdays = frmAniversarios::instance();
    frmLogin login;
    frmPopup reminder;
    for (QWidget *window : {static_cast<QWidget *>(&birthdays), static_cast<QWidget *>(&login),
                            static_cast<QWidget *>(&reminder)}) {
        EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage(), program)
            << window->objectName().toStdString();
    }
    // frmAniversarios::instance() keeps one shared window; deleting it here stops it from reaching
    // the next test.
    delete frmAniversarios::existing();
}

TEST_F(MainWindow, ClosingOrEscHidesTheWindowAndKeepsTheProgram)
{
    Main &window = startShown();

    // Closing hides the window, but it stays loaded and its tray icon stays, so the program goes
    // on.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.isLoaded());
    EXPECT_TRUE(Tray::isShown(1));

    window.showNormal();
    press(window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ended, 0);
}

// Behind the task reminder the window is disabled: its keys do nothing, and
// the same keys act again once the reminder has gone.
TEST_F(MainWindow, KeysOfTheWindowDisabledBehindTheReminderDoNothing)
{
    Main &window = startShown();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.ListaNomes->setFocus();

    window.setEnabled(false);
    // While the window is disabled, Esc sent to its focused control neither hides nor minimises
    // it.
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    window.setEnabled(true);
    // Once the window is enabled again, the same key sent to the window itself hides it.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, EditAndDeleteKeysDoNothingWhileTheirButtonsAreDisabled)
{
    Main &window = startShown();
    state().PermEditar = state().PermEliminar = false;
    ASSERT_FALSE(window.cmdEditar->isEnabled());

    // With both rights off the buttons are disabled, and the keys open no message and no modal
    // window.
    press(window, Qt::Key_F2);
    press(window, Qt::Key_Delete);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(Forms::modalWindows().isEmpty());

    // Enabled, the same keys reach the commands, whose rights check answers.
    window.cmdEditar->setEnabled(true);
    window.cmdEliminar->setEnabled(true);
    press(window, Qt::Key_F2);
    press(window, Qt::Key_Delete);
    // The rights are still off, so each enabled command shows one refusal: two messages in all.
    EXPECT_EQ(MsgBox::shown().size(), 2);
}

struct HideCase
{
    bool permSystemTray;
    // The tray icon expected while hidden, 1 or 2; 3 - iconWhileHidden names the other one, so 1
    // gives 2 and 2 gives 1.
    int iconWhileHidden;
};

class HideAndRestore : public MainWindow, public ::testing::WithParamInterface<HideCase>
{
};

TEST_P(HideAndRestore, LocksOnlyWithTheTrayRight)
{
    const HideCase &c = GetParam();
    Main &window = startShown();
    state().PermSystemTray = c.permSystemTray;
    int unlocks = 0;
    neighbours().loginDesbloquear = [&] { ++unlocks; };

    window.Minimizar_Tray();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(state().TrayBloqueado, c.permSystemTray);
    EXPECT_TRUE(Tray::isShown(c.iconWhileHidden));
    EXPECT_FALSE(Tray::isShown(3 - c.iconWhileHidden));
    EXPECT_EQ(state().IconeTray.owner, c.iconWhileHidden);

    // A left click on the icon, then the menu's first entry.
    Tray::deliver(c.iconWhileHidden, Tray::LeftButtonDown);
    window.SystemTrayAbrirZembra->trigger();
    // With the tray right, both the left click and the menu entry ask for the unlock, so unlocks
    // is 2 and the window stays hidden.
    if (c.permSystemTray) {
        EXPECT_EQ(unlocks, 2);
        EXPECT_FALSE(window.isVisible());
    } else {
        EXPECT_EQ(unlocks, 0);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
    }
}

INSTANTIATE_TEST_SUITE_P(Rights, HideAndRestore, ::testing::Values(HideCase{false, 1}, HideCase{true, 2}));

TEST_F(MainWindow, LeftClickBringsAMinimisedWindowBack)
{
    Main &window = startShown();
    // A minimised window, not a hidden one, still comes back normal on a left click of icon 1.
    window.showMinimized();
    Tray::deliver(1, Tray::LeftButtonDown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(MainWindow, TheTipIsTheCaptionWhenTheIconWasAdded)
{
    // The version text makes the caption longer than Tray::MaxTipLength, so the tip shows only its
    // first MaxTipLength characters.
    sql("UPDATE TblConfig SET Versao = '1.0 with a version text long enough to pass the sixty-four "
        "characters'");
    Main &window = start();

    const QString caption = window.windowTitle();
    ASSERT_GT(caption.size(), Tray::MaxTipLength);
    EXPECT_EQ(Tray::tip(1), caption.left(Tray::MaxTipLength));

    window.setWindowTitle(QStringLiteral("Zembra 2"));
    // The tip keeps the caption from when icon 1 was added; a later title does not change it.
    EXPECT_EQ(Tray::tip(1), caption.left(Tray::MaxTipLength));
    // The locked icon takes the caption of its own moment.
    state().PermSystemTray = true;
    window.Minimizar_Tray();
    EXPECT_EQ(Tray::tip(2), "Zembra 2");
}

TEST_F(MainWindow, ClicksWhileTheTrayMenuIsOpenAreIgnored)
{
    Main &window = startShown();
    window.hide();
    // The handler runs while the menu is open: the right and left clicks it delivers then must
    // neither open a second menu nor show the window.
    PopupMenu::setHandler([](QMenu *) {
        Tray::deliver(1, Tray::RightButtonUp);
        Tray::deliver(1, Tray::LeftButtonDown);
    });

    Tray::deliver(1, Tray::RightButtonUp);

    ASSERT_EQ(PopupMenu::shown().size(), 1);
    EXPECT_EQ(PopupMenu::shown()[0], window.MenuSystemTray);
    EXPECT_FALSE(window.isVisible());

    // Once the menu has closed, clicks count again.
    Tray::deliver(1, Tray::LeftButtonDown);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindow, CommandsOfWindowsNotInThisBuildAreDisabled)
{
    // Only the about window's entry point is set, so only its commands stay enabled among those
    // that need another window.
    neighbours().sobre = [] {};
    Main &window = start();

    EXPECT_TRUE(window.Sobre->isEnabled());
    EXPECT_TRUE(window.SystemTraySobre->isEnabled());
    EXPECT_FALSE(window.ListaTarefas->isEnabled());
    EXPECT_FALSE(window.SystemTrayListaTarefas->isEnabled());
    EXPECT_FALSE(window.Toolbar1Button("opcoes")->isEnabled());
    EXPECT_FALSE(window.RightClickPrintContacto->isEnabled());
    // Commands that need no other window stay available.
    EXPECT_TRUE(window.NovoContacto->isEnabled());
    EXPECT_TRUE(window.SystemTrayProcurar->isEnabled());
    EXPECT_TRUE(window.SystemTraySair->isEnabled());
}

TEST_F(MainWindow, WithoutANotificationAreaTheWindowMinimisesInsteadOfHiding)
{
    Tray::setAreaAvailable(false);
    // With no notification area, the start-minimised setting gives a minimised window that keeps
    // its task bar button.
    setIni("arranque", "minimizar", "sim");

    Main &window = start();

    EXPECT_TRUE(window.startedHidden());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::Tool)); // keeps its task bar button

    // With the tray lock it is still locked: only the password brings it back.
    state().PermSystemTray = true;
    window.showNormal();
    // With the tray right, closing locks the window yet leaves it minimised, since no locked icon
    // can be shown.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(state().TrayBloqueado);
    EXPECT_TRUE(window.bloqueada());
    EXPECT_FALSE(Tray::isShown(2)) << "no locked icon where no icon can be shown";
}

} // namespace

// The quick-search box has the focus when the window opens; its own editing
// keys (Ctrl+E end of line, Ctrl+Z undo) must not take the menu's keys away.
class MenuKeysInTheSearchBox : public MainWindow, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(MenuKeysInTheSearchBox, ReachTheirCommands)
{
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('Amigos');"
        "INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', last_insert_rowid())");
    sql((QByteArray("UPDATE TblConfig SET Idioma = '") + GetParam() + "'").constData());
    int birthdayLists = 0;
    // The birthday entry points are stubs; the count records each time the birthday list is asked
    // for.
    neighbours().Listar_Aniversarios = [] { return 0; };
    neighbours().mostrarAniversarios = [&](bool) { ++birthdayLists; };
    QStringList opened;
    // Each modal window is recorded by name and closed at once, so the key that opened it returns.
    Forms::setModalHandler([&](QWidget *window) {
        opened << window->objectName();
        window->close();
    });
    Main &window = startShown();
    // Made the active window so that its menu keys reach their commands.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(window.focusWidget(), window.txtProcura);
    // Typing "an" selects Ana, which enables the edit command.
    QTest::keyClicks(window.txtProcura, QStringLiteral("an")); // finds Ana
    ASSERT_TRUE(window.EditarContacto->isEnabled());
    window.txtProcura->setCursorPosition(0);

    // Together the two keys open the contact editor once and the birthday list once; the text and
    // cursor checks below show that the search box itself took neither key.
    QTest::keyClick(window.txtProcura, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(window.txtProcura, Qt::Key_Z, Qt::ControlModifier);

    EXPECT_EQ(opened, QStringList{"frmAddEdit"});
    EXPECT_EQ(birthdayLists, 1);
    EXPECT_EQ(window.txtProcura->text(), "an"); // no undo
    EXPECT_EQ(window.txtProcura->cursorPosition(), 0); // no end of line
}

// The same keys are checked in each of the seven languages listed.
INSTANTIATE_TEST_SUITE_P(Languages, MenuKeysInTheSearchBox,
                         ::testing::Values("PortuguesPT", "PortuguesBR", "InglesUK", "EspanholES", "ItalianoIT",
                                           "FrancesFR", "AlemaoDE"));
