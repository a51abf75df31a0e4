#include "ui/Timer.h"

#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(TimerTest, SwitchingOnAgainKeepsTheCountdownAndOffThenOnRestartsIt)
{
    // A long interval against a second gone: only a restart brings the
    // countdown back above what was left, however slowly the steps run.
    Timer timer(nullptr, 60000, true);
    QThread::msleep(1000);
    const int left = timer.remainingTime();
    ASSERT_LE(left, 59000);

    timer.setEnabled(true);
    EXPECT_LE(timer.remainingTime(), left);

    timer.setEnabled(false);
    EXPECT_EQ(timer.remainingTime(), -1);
    timer.setEnabled(true);
    EXPECT_GT(timer.remainingTime(), left);
}

TEST(TimerTest, TicksOnlyWhileOnWithAnInterval)
{
    Timer timer;
    int ticks = 0;
    QObject::connect(&timer, &Timer::tick, [&ticks] { ++ticks; });

    timer.setEnabled(true); // interval 0: never ticks
    EXPECT_FALSE(timer.fire());
    timer.setInterval(5000);
    EXPECT_TRUE(timer.fire());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.fire());

    EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, RealIntervalTicks)
{
    Timer timer(nullptr, 5, true);
    QEventLoop loop;
    QObject::connect(&timer, &Timer::tick, &loop, &QEventLoop::quit);
    bool timedOut = false;
    QTimer::singleShot(2000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(timedOut);
}

} // namespace
