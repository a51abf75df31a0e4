#include "organizer/TaskDates.h"
#include "organizer/TaskRow.h"

#include "support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace TaskDates;

struct NextCase
{
    QDate from;
    int repeticao;
    QDate next;
};

void PrintTo(const NextCase &c, std::ostream *os)
{
    *os << c.from.toString(Qt::ISODate).toStdString() << " kind " << c.repeticao;
}

class NextDate : public ::testing::TestWithParam<NextCase>
{
};

TEST_P(NextDate, OnePeriodWithTheCalendarsOwnMonthsAndYears)
{
    EXPECT_EQ(nextDate(GetParam().from, GetParam().repeticao), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextDate,
    ::testing::Values(
        NextCase{{2026, 12, 31}, Diaria, {2027, 1, 1}}, NextCase{{2028, 2, 28}, Diaria, {2028, 2, 29}},
        NextCase{{2026, 12, 29}, Semanal, {2027, 1, 5}}, NextCase{{2026, 1, 31}, Mensal, {2026, 2, 28}},
        NextCase{{2028, 1, 31}, Mensal, {2028, 2, 29}}, NextCase{{2026, 2, 28}, Mensal, {2026, 3, 28}},
        NextCase{{2026, 3, 31}, Mensal, {2026, 4, 30}}, NextCase{{2026, 12, 31}, Mensal, {2027, 1, 31}},
        NextCase{{2028, 2, 29}, Anual, {2029, 2, 28}}, NextCase{{2026, 12, 31}, Anual, {2027, 12, 31}},
        // No repetition, and kinds the program does not know, leave the date alone.
        NextCase{{2026, 5, 5}, Nenhuma, {2026, 5, 5}}, NextCase{{2026, 5, 5}, 0, {2026, 5, 5}},
        NextCase{{2026, 5, 5}, 6, {2026, 5, 5}}));

TEST(TaskDue, FromItsMinuteOnAndWholeEarlierDays)
{
    const QDate today(2026, 3, 10);
    const auto at = [&](int h, int m, int s = 0) { return QDateTime(today, QTime(h, m, s)); };
    EXPECT_FALSE(isDue(today, QTime(10, 15), at(10, 14, 59)));
    EXPECT_TRUE(isDue(today, QTime(10, 15), at(10, 15, 0)));
    EXPECT_TRUE(isDue(today, QTime(10, 15), at(23, 59, 59)));
    EXPECT_TRUE(isDue(today.addDays(-1), QTime(23, 0), at(8, 0)));
    EXPECT_FALSE(isDue(today.addDays(1), QTime(0, 0), at(23, 59, 59)));
    // Seconds of a stored time count as its minute.
    EXPECT_TRUE(isDue(today, QTime(10, 15, 30), at(10, 15, 0)));
}

TEST(TaskNextDateAfter, ALateAcknowledgementMovesThePastNowAtOnce)
{
    const QDate today(2026, 3, 10);
    // Weekly, dated three weeks ago at 08:00: at 10:00 today's 08:00 has passed too.
    EXPECT_EQ(nextDateAfter(today.addDays(-21), QTime(8, 0), Semanal, QDateTime(today, QTime(10, 0))),
              today.addDays(7));
    // At 07:00 today's occurrence is still ahead.
    EXPECT_EQ(nextDateAfter(today.addDays(-21), QTime(8, 0), Semanal, QDateTime(today, QTime(7, 0))), today);
    // A daily task acknowledged at its own minute comes back tomorrow.
    EXPECT_EQ(nextDateAfter(today, QTime(9, 0), Diaria, QDateTime(today, QTime(9, 0, 30))), today.addDays(1));
    // Missed for months while the program was off: one step past now, not one per month.
    EXPECT_EQ(nextDateAfter(QDate(2025, 10, 31), QTime(12, 0), Mensal, QDateTime(today, QTime(12, 0))),
              QDate(2026, 3, 28)); // 31 Oct, 30 Nov, 30 Dec, 30 Jan, 28 Feb, 28 Mar
    // A task not due yet moves one period.
    EXPECT_EQ(nextDateAfter(today.addDays(3), QTime(9, 0), Anual, QDateTime(today, QTime(9, 0))),
              QDate(2027, 3, 13));
    EXPECT_EQ(nextDateAfter(today, QTime(9, 0), Nenhuma, QDateTime(today, QTime(10, 0))), today);
}

TEST(TaskNextDateAfter, KeepsTheWallClockTimeAcrossADaylightSavingChange)
{
    // Lisbon skips from 01:00 to 02:00 on 29 March 2026: a task at 01:30 is
    // still "01:30" on that day and the next, and is due there by the clock on the wall.
    const QTimeZone lisbon("Europe/Lisbon");
    ASSERT_TRUE(lisbon.isValid());
    const QDateTime before(QDate(2026, 3, 28), QTime(1, 30), lisbon);
    EXPECT_EQ(nextDateAfter(QDate(2026, 3, 28), QTime(1, 30), Diaria, before), QDate(2026, 3, 29));
    const QDateTime afterChange(QDate(2026, 3, 29), QTime(2, 0), lisbon);
    EXPECT_TRUE(isDue(QDate(2026, 3, 29), QTime(1, 30), afterChange));
    EXPECT_EQ(nextDateAfter(QDate(2026, 3, 29), QTime(1, 30), Diaria, afterChange), QDate(2026, 3, 30));
    // And back in October, 01:30 happens twice; the task is due from the first.
    const QDateTime firstPass(QDate(2026, 10, 25), QTime(1, 30), lisbon);
    EXPECT_TRUE(isDue(QDate(2026, 10, 25), QTime(1, 30), firstPass));
    EXPECT_EQ(nextDateAfter(QDate(2026, 10, 25), QTime(1, 30), Diaria, firstPass), QDate(2026, 10, 26));
}


// Stored dates and times read exactly as Qt's own parser reads them: the
// stored forms, impossible days and hours, and texts in other forms.
TEST(TaskDatesRead, AsQtsParserReadsThem)
{
    for (const char16_t *text :
         {u"2024-05-15", u"2024-02-29", u"2023-02-29", u"2024-04-31", u"2024-13-01", u"2024-00-10",
          u"2024-01-00", u"0000-01-01", u"0001-01-01", u"0999-12-31", u"9999-12-31", u"", u"2024-5-15",
          u"15-05-2024", u"2024/05/15", u" 2024-05-15", u"2024-05-15 ", u"2024-05-15T10:00", u"2024-05-1x",
          u"+024-05-15", u"-024-05-15", u"\uFF12\uFF10\uFF12\uFF14-05-15", u"2024-\u0660\u0665-15"}) {
        const QString date = QString::fromUtf16(text);
        const QDate qts = QDate::fromString(date, Qt::ISODate);
        EXPECT_EQ(readDate(date), qts) << date.toStdString();
        EXPECT_EQ(readDate(date.toUtf8()), qts) << date.toStdString();
    }
    for (const char16_t *text :
         {u"00:00", u"09:05", u"23:59", u"24:00", u"10:60", u"9:05", u"09:5", u"09:05:30", u"", u"ab:cd", u" 9:05",
          u"-1:05", u"+9:05", u"09.05", u"09:05 ", u"\u0660\u0669:\u0660\u0665"}) {
        const QString time = QString::fromUtf16(text);
        const QTime qts = QTime::fromString(time, QStringLiteral("HH:mm"));
        EXPECT_EQ(readTime(time), qts) << time.toStdString();
        EXPECT_EQ(readTime(time.toUtf8()), qts) << time.toStdString();
    }
    EXPECT_EQ(readDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(readTime(QStringLiteral("09:05")), QTime(9, 5));
}

TEST(TaskDatesRead, DatesAreWrittenAsQtWritesThem)
{
    for (const QDate &date : {QDate(2024, 2, 29), QDate(2026, 12, 31), QDate(1, 1, 1), QDate(999, 9, 9),
                              QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 6, 7), QDate()})
        EXPECT_EQ(writeDate(date), date.toString(Qt::ISODate)) << date.toString().toStdString();
}

TEST(TaskDatesRead, TimesAreShownAsHourAndMinute)
{
    for (const QTime &time : {QTime(0, 0), QTime(9, 5), QTime(10, 30, 59), QTime(23, 59)})
        EXPECT_EQ(hourMinute(time), time.toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(hourMinute(QTime()), QString());
}

} // namespace
