#include "ui/Timer.h"

#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(TimerTest, SwitchingOnAgainKeepsTheCountdownAndOffThenOnRestartsIt)
{
    Timer timer(nullptr, 1000, true);
    QThread::msleep(100);
    ASSERT_LE(timer.remainingTime(), 920);

    timer.setEnabled(true);
    EXPECT_LE(timer.remainingTime(), 920);

    timer.setEnabled(false);
    EXPECT_EQ(timer.remainingTime(), -1);
    timer.setEnabled(true);
    EXPECT_GT(timer.remainingTime(), 980);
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
