/*
 * Reruns the current test alone, as a child of this test program, on a fresh Xvfb display with
 * openbox and, for the tray run, trayer, and takes the child's result as the test's. runOnX starts
 * the server, manager and tray in turn, waiting on each until it is ready, sets the marker that
 * onX reads in the child, then stops the helpers in reverse order. The other functions are pieces
 * for tests that build such a desktop themselves or drive it through xdotool and xprop.
 */
#include "support/WindowManagerRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Set only in the child run, to the Desktop number, so the child of one kind of run does not take
// itself for another.
const char *const kMarker = "ZEMBRA_UNDER_WINDOW_MANAGER";

// Ends a program this run started, politely first.
void stop(QProcess &process)
{
    // A process not running is left alone; otherwise SIGTERM, then SIGKILL after five seconds,
    // waiting up to five more.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// What the X server of a run has besides the program.
enum class Desktop { Bare, Manager, ManagerAndTray };

// The marker says what the run's desktop has ("0", "1" or "2", as Desktop).
bool onX(Desktop desktop)
{
    // The marker alone is not enough: the toolkit must also have come up on X.
    return qgetenv(kMarker) == QByteArray::number(int(desktop)) &&
           QGuiApplication::platformName() == QLatin1String("xcb");
}

void runOnX(Desktop desktop)
{
    const bool withManager = desktop != Desktop::Bare;
    const bool withTray = desktop == Desktop::ManagerAndTray;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    // A missing program skips the test rather than failing it; trayer matters only to the tray
    // run.
    if (xvfb.isEmpty() || (withManager && openbox.isEmpty()) || (withTray && trayer.isEmpty()))
        GTEST_SKIP() << "needs Xvfb, openbox and trayer";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());

    QProcess server;
    QString why;
    const QString display = startXServer(server, &why);
    ASSERT_FALSE(display.isEmpty()) << why.toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);

    QProcess manager;
    // A bare run counts as managing at once; a helper that fails to start leaves managing false,
    // and the test is never rerun.
    bool managing = !withManager || startWindowManager(manager, environment, scratch.path());
    // A notification area along the bottom of the screen; the run waits for it.
    QProcess tray;
    if (withTray && managing) {
        tray.setProcessEnvironment(environment);
        tray.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                            QStringLiteral("--width"), QStringLiteral("200")});
        // Only its start is waited for here; withNotificationArea in the child waits for the tray
        // selection.
        managing = tray.waitForStarted(10000);
        environment.insert(QStringLiteral("ZEMBRA_TRAYER_PID"), QString::number(tray.processId()));
    }

    QProcess run;
    if (managing) {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // This same executable, filtered to the current test, on xcb, with the marker naming its
        // desktop.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QLatin1String(kMarker), QString::number(int(desktop)));
        run.setProcessEnvironment(environment);
        // So readAll below holds the child's whole output, errors included, for the failure
        // messages.
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
        // Five minutes at most; a hung run is stopped and then fails on its exit checks.
        if (!run.waitForFinished(300000))
            stop(run);
    }
    stop(tray);
    stop(manager);
    stop(server);

    // Checked only once everything is stopped, so a failed start leaves no helper running.
    ASSERT_TRUE(managing) << "openbox or trayer did not start: " << manager.readAllStandardError().constData()
                          << tray.errorString().toStdString();
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(run.exitCode(), 0) << output.constData();
    // The filter matched the one test and it ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
}

} // namespace

QString startXServer(QProcess &server, QString *why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed");
        return QString();
    }
    // The server picks a free display and writes its number on its output.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    if (!server.waitForStarted(10000)) {
        *why = server.errorString();
        return QString();
    }
    QByteArray number;
    QDeadlineTimer deadline(20000);
    // Reads until the number's line is complete, Xvfb exits, or twenty seconds pass, in waits of
    // 200 ms.
    while (!number.endsWith('\n') && !deadline.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        *why =
            QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(server.readAllStandardError());
        return QString();
    }
    // Xvfb's output 99 and a newline, for example, gives the display :99.
    return u':' + QString::fromLatin1(number.trimmed());
}

bool startWindowManager(QProcess &manager, const QProcessEnvironment &environment, const QString &scratch)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return false;
    // The manager runs its start-up command once it manages the screen.
    const QString ready = scratch + QStringLiteral("/managing");
    manager.setProcessEnvironment(environment);
    manager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                            QStringLiteral("touch ") + ready});
    if (!manager.waitForStarted(10000))
        return false;
    QDeadlineTimer deadline(20000);
    // Polls every 50 ms for the mark, for up to twenty seconds, stopping early if openbox exits.
    while (!QFileInfo::exists(ready) && !deadline.hasExpired() && manager.state() == QProcess::Running)
        QThread::msleep(50);
    return QFileInfo::exists(ready);
}

bool underWindowManager()
{
    return onX(Desktop::Manager);
}

void runUnderWindowManager()
{
    runOnX(Desktop::Manager);
}

bool onXWithoutWindowManager()
{
    return onX(Desktop::Bare);
}

void runWithoutWindowManager()
{
    runOnX(Desktop::Bare);
}

bool withNotificationArea()
{
    if (!onX(Desktop::ManagerAndTray))
        return false;
    // The area is there once it owns the tray selection of the screen.
    QDeadlineTimer deadline(20000);
    // A timeout only fails an expectation: true is still returned, so the test body runs on and
    // reports what else goes wrong.
    while (!QSystemTrayIcon::isSystemTrayAvailable() && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "trayer never took the tray selection";
    return true;
}

long long notificationAreaProcess()
{
    // 0 outside a tray run, where runOnX set no such variable.
    return qEnvironmentVariableIntValue("ZEMBRA_TRAYER_PID");
}

void runWithNotificationArea()
{
    runOnX(Desktop::ManagerAndTray);
}

bool waitForAWindowOf(qint64 pid, const QString &display, int ms)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    search.setProcessEnvironment(environment);
    // --sync: it looks until a window is there.
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(pid)});
    // With --sync xdotool returns only once a window shows, so the time limit decides; an xdotool
    // that could not start also lands here.
    if (!search.waitForFinished(ms)) {
        EXPECT_NE(search.error(), QProcess::FailedToStart) << "xdotool is needed";
        stop(search);
        return false;
    }
    // A window counts only when xdotool succeeded and printed at least one id.
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

void xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // It uses the DISPLAY this process inherited, the fresh server's in the child run; an ASSERT
    // here returns from this helper only.
    ASSERT_TRUE(tool.waitForFinished(10000)) << "xdotool is needed";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

void clickAt(const QPoint &at, int button)
{
    // One xdotool call moves the pointer, then clicks, so the click lands at that point.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QString::number(button)});
}

bool stackedAbove(const QWidget &upper, const QWidget &lower)
{
    // The managed windows from the bottom up: "... # 0x400007, 0x600003".
    QProcess tool;
    tool.start(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    EXPECT_TRUE(tool.waitForFinished(10000)) << "xprop is needed";
    const QByteArray output = tool.readAllStandardOutput();
    QList<qulonglong> stacking;
    // The ids after '#', bottom first, read as hexadecimal; a larger index stands higher in the
    // stack.
    for (const QByteArray &id : output.mid(output.indexOf('#') + 1).split(','))
        stacking << id.trimmed().toULongLong(nullptr, 16);
    const qsizetype up = stacking.indexOf(qulonglong(upper.winId()));
    const qsizetype low = stacking.indexOf(qulonglong(lower.winId()));
    EXPECT_TRUE(up >= 0 && low >= 0) << "not both managed: " << output.constData();
    return up > low;
}
