// The notification area may go while the program runs (the program that
// shows it ended or crashed) and come back: a window hidden in it must not
// become unreachable. Checked on a real X server by ending and restarting
// trayer.
#include "shell/MainFixture.h"
#include "support/WindowManagerRun.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace {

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

    ASSERT_EQ(::kill(pid_t(notificationAreaProcess()), SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.isMinimized(); }, 20000))
        << "the window stayed hidden in an area that is gone";
    EXPECT_EQ(window.bloqueada(), locked);

    QProcess trayer;
    trayer.start(QStandardPaths::findExecutable(QStringLiteral("trayer")), {});
    ASSERT_TRUE(trayer.waitForStarted(10000));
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

} // namespace
