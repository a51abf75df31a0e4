// The notification area may go while the program runs (the program that
// shows it ended or crashed) and come back: a window hidden in it must not
// become unreachable. Checked on a real X server by ending and restarting
// trayer.
#include "admin/Admin.h"
#include "admin/frmLogin.h"
#include "shell/MainFixture.h"
#include "shell/core/Passwords.h"
#include "support/WindowManagerRun.h"
#include "ui/ListBox.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// Ends the run's notification area, as a panel that crashes or restarts does.
void endNotificationArea()
{
    ASSERT_EQ(::kill(pid_t(notificationAreaProcess()), SIGTERM), 0);
}

// Starts a notification area again in 'trayer'.
void restartNotificationArea(QProcess &trayer)
{
    trayer.start(QStandardPaths::findExecutable(QStringLiteral("trayer")), {});
    ASSERT_TRUE(trayer.waitForStarted(10000));
}

// Ana, whose password is "pw", is the current user.
void logInAna()
{
    DE::instance().run("cmdAdicionarUser",
                       {QStringLiteral("ana"), Passwords::hashPassword(QStringLiteral("pw")),
                        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("1"), QStringLiteral("1")});
    state().UtilizadorActual = QStringLiteral("ana");
    state().IDUtilizador = QString::number(DE::instance().cn.lastInsertId());
}

// The unlock's login window has the keys: Ana's password is typed into it,
// as she types it, and Enter pressed.
void typePasswordIntoTheLogin()
{
    const auto passwordBox = [] {
        auto *login = qobject_cast<frmLogin *>(QApplication::activeWindow());
        return login && QApplication::focusWidget() == login->txtPass;
    };
    ASSERT_TRUE(QTest::qWaitFor(passwordBox, 10000)) << "the password window has not the keys";
    xdotool({QStringLiteral("type"), QStringLiteral("pw")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// Whether the X server shows the window (its map state), whatever Qt holds.
bool mapped(const QWidget &window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    EXPECT_TRUE(info.waitForFinished(10000)) << "xwininfo is needed";
    return info.readAllStandardOutput().contains("Map State: IsViewable");
}

class NotificationArea : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
};

// A hidden window goes to the task bar, minimised and as locked as its icon
// was, when the area goes; when the area returns it goes back to its icon.
TEST_P(NotificationArea, HiddenWindowGoesToTheTaskBarWhileTheAreaIsGone)
{
    if (!withNotificationArea())
        return runWithNotificationArea();
    const bool locked = GetParam();
    Tray::reset(); // the real desktop's area, not the fixture's
    Main &window = start();
    state().PermSystemTray = locked;
    window.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Fechar->trigger();
    ASSERT_FALSE(window.isVisible());
    const int owner = locked ? 2 : 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Tray::geometry(owner).isEmpty(); }, 10000));

    ASSERT_NO_FATAL_FAILURE(endNotificationArea());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.isMinimized(); }, 20000))
        << "the window stayed hidden in an area that is gone";
    EXPECT_EQ(window.bloqueada(), locked);

    QProcess trayer;
    ASSERT_NO_FATAL_FAILURE(restartNotificationArea(trayer));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 20000))
        << "the window did not go back to its icon";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Tray::geometry(owner).isEmpty(); }, 10000));
    EXPECT_EQ(window.bloqueada(), locked);
    EXPECT_EQ(Tray::isShown(2), locked);
    trayer.terminate();
    trayer.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Icons, NotificationArea, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Locked" : "Normal"; });

void clickEntry(QMenu *menu, QAction *entry)
{
    clickAt(menu->mapToGlobal(menu->actionGeometry(entry).center()), 1);
}

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("none");
}

enum class WayBack { IconClick, TrayMenuOpen, Unlock };
const char *const kWayNames[] = {"IconClick", "TrayMenuOpen", "Unlock"};

class BackFromTheNotificationArea : public MainWindowTest, public ::testing::WithParamInterface<WayBack>
{
};

// The window hidden by File > Close comes back, by each way, with the
// keyboard in the contact list where the person left it: the arrow keys
// move the selection. (The platform activates the window while it is still
// hidden, and Qt moved the keys on to the next control, the New button.)
TEST_P(BackFromTheNotificationArea, TheContactListHasTheKeys)
{
    if (!withNotificationArea())
        return runWithNotificationArea();
    const WayBack way = GetParam();
    const bool locked = way == WayBack::Unlock;
    Tray::reset(); // the real desktop's area, not the fixture's
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('Amigos');"
        "INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1), ('Bia', 1), ('Rui', 1)");
    logInAna();
    registerAdmin();
    Main &window = start();
    state().PermSystemTray = locked;
    // The menus and the password window open for real.
    PopupMenu::setTestDouble(false);
    Forms::setTestDouble(false);
    window.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Bia clicked in the list, then File > Close from the menu.
    ListBox *list = window.ListaNomes;
    clickAt(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center()), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list && list->ListIndex() == 1; },
                                10000));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Ficheiro->isVisible(); }, 10000));
    clickEntry(window.Ficheiro, window.Fechar);
    const int owner = locked ? 2 : 1;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.isVisible() && !Tray::geometry(owner).isEmpty(); }, 10000));
    // Whatever the platform does with the hidden window happens now.
    QTest::qWait(300);

    const QPoint icon = Tray::geometry(owner).center();
    switch (way) {
    case WayBack::IconClick:
        clickAt(icon, 1);
        break;
    case WayBack::TrayMenuOpen: {
        // The menu waits in a loop of its own: its entry is clicked from there.
        QTimer menu;
        QObject::connect(&menu, &QTimer::timeout, [&] {
            if (window.MenuSystemTray->isVisible() &&
                !window.MenuSystemTray->actionGeometry(window.SystemTrayAbrirZembra).isEmpty()) {
                menu.stop();
                clickEntry(window.MenuSystemTray, window.SystemTrayAbrirZembra);
            }
        });
        menu.start(50);
        clickAt(icon, 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
        break;
    }
    case WayBack::Unlock: {
        clickAt(icon, 1);
        ASSERT_NO_FATAL_FAILURE(typePasswordIntoTheLogin());
        break;
    }
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.isVisible() && QApplication::activeWindow() == &window; }, 20000))
        << "the window did not come back with the keys";
    EXPECT_EQ(focusName(), QStringLiteral("ListaNomes"));
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->ListIndex() == 2; }, 10000))
        << "Down did not move the selection; the keys are in " << focusName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, BackFromTheNotificationArea,
                         ::testing::Values(WayBack::IconClick, WayBack::TrayMenuOpen, WayBack::Unlock),
                         [](const auto &info) { return std::string(kWayNames[int(info.param)]); });

enum class Area { NeverGone, Gone, GoneAndBack };
const char *const kAreaNames[] = {"AreaNeverGone", "AreaGone", "AreaGoneAndBack"};

class ComingBack : public MainWindowTest, public ::testing::WithParamInterface<std::tuple<bool, Area>>
{
};

// Hidden by File > Close, locked or not, while the notification area stays,
// goes, or goes and comes back: the person's way back (a click on the icon,
// or on the task bar's button while the area is gone; for a locked window
// then the right password in the login window) shows the window, not
// minimised and active, at once. (After the area came back the window once
// went to its icon still flagged minimised, and the unlock showed it so.)
TEST_P(ComingBack, TheWindowIsShownNormalAndActive)
{
    if (!withNotificationArea())
        return runWithNotificationArea();
    const auto [locked, area] = GetParam();
    Tray::reset(); // the real desktop's area, not the fixture's
    logInAna();
    registerAdmin();
    Main &window = start();
    state().PermSystemTray = locked;
    Forms::setTestDouble(false); // the login window opens for real
    window.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Fechar->trigger();
    const int owner = locked ? 2 : 1;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.isVisible() && !Tray::geometry(owner).isEmpty(); }, 10000));

    QProcess trayer;
    if (area != Area::NeverGone) {
        ASSERT_NO_FATAL_FAILURE(endNotificationArea());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.isMinimized(); }, 20000))
            << "the window did not go to the task bar";
    }
    if (area == Area::GoneAndBack) {
        ASSERT_NO_FATAL_FAILURE(restartNotificationArea(trayer));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window.isVisible() && !Tray::geometry(owner).isEmpty(); }, 20000))
            << "the window did not go back to its icon";
        EXPECT_FALSE(mapped(window)) << "the window is on the screen while it should be hidden";
    }
    // Whatever the platform does with the hidden window happens now.
    QTest::qWait(300);

    if (area == Area::Gone) // the task bar asks the window manager to bring the window up
        xdotool({QStringLiteral("windowactivate"), QString::number(window.winId())});
    else
        clickAt(Tray::geometry(owner).center(), 1);
    if (locked) {
        ASSERT_NO_FATAL_FAILURE(typePasswordIntoTheLogin());
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window.isVisible() && !window.isMinimized() && QApplication::activeWindow() == &window;
        },
        20000))
        << "visible " << window.isVisible() << ", minimised " << window.isMinimized() << ", active "
        << (QApplication::activeWindow() == &window);
    EXPECT_FALSE(window.bloqueada());
    EXPECT_TRUE(Tray::isShown(1)) << "the normal icon did not come back";
    EXPECT_FALSE(Tray::isShown(2));
    if (trayer.state() != QProcess::NotRunning) {
        trayer.terminate();
        trayer.waitForFinished(5000);
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, ComingBack,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Area::NeverGone, Area::Gone,
                                                                                 Area::GoneAndBack)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Locked" : "Unlocked") +
                                    kAreaNames[int(std::get<1>(info.param))];
                         });

} // namespace
