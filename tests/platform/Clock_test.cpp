/*
 * Tests the settable clock: a set time stays fixed until advanced by minutes or days, and reset
 * returns to the system time.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test
{
  protected:
    // Resetting after each test keeps a fixed time from reaching later tests.
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTest, SetTimeStaysUntilAdvanced)
{
    const QDateTime start(QDate(2024, 2, 28), QTime(23, 59));
    Clock::setNow(start);
    EXPECT_EQ(Clock::now(), start);
    EXPECT_EQ(Clock::today(), QDate(2024, 2, 28));

    // One minute after 23:59 on 2024-02-28 crosses into the leap day.
    Clock::advanceMinutes(1);
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    Clock::advanceDays(1);
    EXPECT_EQ(Clock::today(), QDate(2024, 3, 1));
    EXPECT_EQ(Clock::now().time(), QTime(0, 0));
}

TEST_F(ClockTest, ResetGoesBackToTheSystemClock)
{
    Clock::setNow(QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    Clock::reset();
    // Five seconds of slack covers the gap between the two reads of the time.
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 5);
}

} // namespace
