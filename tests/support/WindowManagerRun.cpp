#include "support/WindowManagerRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const char *const kMarker = "ZEMBRA_UNDER_WINDOW_MANAGER";

// Ends a program this run started, politely first.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The marker's value says whether the run has a window manager ("1") or not ("0").
bool onX(const char *marker)
{
    return qgetenv(kMarker) == marker && QGuiApplication::platformName() == QLatin1String("xcb");
}

void runOnX(bool withManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || (withManager && openbox.isEmpty()))
        GTEST_SKIP() << "needs Xvfb and openbox";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());

    // The server picks a free display and writes its number on its output.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000)) << server.errorString().toStdString();
    QByteArray number;
    QDeadlineTimer deadline(20000);
    while (!number.endsWith('\n') && !deadline.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    ASSERT_TRUE(number.endsWith('\n'))
        << "Xvfb gave no display: " << server.readAllStandardError().constData();
    const QString display = u':' + QString::fromLatin1(number.trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);

    // The manager runs its start-up command once it manages the screen.
    const QString ready = scratch.filePath(QStringLiteral("ready"));
    QProcess manager;
    bool managing = true;
    if (withManager) {
        manager.setProcessEnvironment(environment);
        manager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                QStringLiteral("touch ") + ready});
        ASSERT_TRUE(manager.waitForStarted(10000)) << manager.errorString().toStdString();
        deadline.setRemainingTime(20000);
        while (!QFileInfo::exists(ready) && !deadline.hasExpired() && manager.state() == QProcess::Running)
            QThread::msleep(50);
        managing = QFileInfo::exists(ready);
    }

    QProcess run;
    if (managing) {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QLatin1String(kMarker), withManager ? QStringLiteral("1") : QStringLiteral("0"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
        if (!run.waitForFinished(120000))
            stop(run);
    }
    stop(manager);
    stop(server);

    ASSERT_TRUE(managing) << "openbox did not start: " << manager.readAllStandardError().constData();
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(run.exitCode(), 0) << output.constData();
    // The filter matched the one test and it ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
}

} // namespace

bool underWindowManager()
{
    return onX("1");
}

void runUnderWindowManager()
{
    runOnX(true);
}

bool onXWithoutWindowManager()
{
    return onX("0");
}

void runWithoutWindowManager()
{
    runOnX(false);
}
