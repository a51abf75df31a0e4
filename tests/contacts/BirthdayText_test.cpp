#include "contacts/BirthdayText.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct BirthdayCase
{
    const char *dia;
    const char *mes;
    const char *ano;
    QDate today;
    const char *aniversario;
    int idade; // -1: no age
    bool dateValid;
};

class BirthdayTextCase : public ::testing::TestWithParam<BirthdayCase>
{
};

TEST_P(BirthdayTextCase, ShowsTheDateAsStoredAndAnAgeThatIsNeverNegative)
{
    const BirthdayCase &c = GetParam();
    const auto monthName = [](int month) { return QLocale(QLocale::English).standaloneMonthName(month); };
    const BirthdayText::Shown shown = BirthdayText::describe(
        QString::fromUtf8(c.dia), QString::fromUtf8(c.mes), QString::fromUtf8(c.ano), c.today, monthName);
    EXPECT_EQ(shown.aniversario, QString::fromUtf8(c.aniversario));
    EXPECT_EQ(shown.idade.value_or(-1), c.idade);
    EXPECT_EQ(shown.dateValid, c.dateValid);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, BirthdayTextCase,
    ::testing::Values(
        // The day before the birthday, the birthday, later the same month (10 is later than 5).
        BirthdayCase{"5", "3", "1980", QDate(2024, 3, 4), "5 March 1980", 43, true},
        BirthdayCase{"5", "3", "1980", QDate(2024, 3, 5), "5 March 1980", 44, true},
        BirthdayCase{"5", "3", "1980", QDate(2024, 3, 10), "5 March 1980", 44, true},
        BirthdayCase{"05", "03", "1980", QDate(2024, 12, 1), "05 March 1980", 44, true},
        // 29 February: the age goes up on 1 March in other years.
        BirthdayCase{"29", "2", "2000", QDate(2023, 2, 28), "29 February 2000", 22, true},
        BirthdayCase{"29", "2", "2000", QDate(2023, 3, 1), "29 February 2000", 23, true},
        BirthdayCase{"29", "2", "2000", QDate(2024, 2, 29), "29 February 2000", 24, true},
        // Born this year: 0 after the birthday, no age before it; a later year: no age.
        BirthdayCase{"1", "1", "2024", QDate(2024, 6, 1), "1 January 2024", 0, true},
        BirthdayCase{"20", "12", "2024", QDate(2024, 6, 1), "20 December 2024", -1, true},
        BirthdayCase{"5", "3", "2031", QDate(2024, 6, 1), "5 March 2031", -1, true},
        // No year: no age and nothing to check.
        BirthdayCase{"7", "11", "", QDate(2024, 6, 1), "7 November", -1, true},
        BirthdayCase{"31", "2", "", QDate(2024, 6, 1), "31 February", -1, true},
        BirthdayCase{"7", "", "", QDate(2024, 6, 1), "7", -1, true},
        BirthdayCase{"", "", "", QDate(2024, 6, 1), "", -1, true},
        // A year with a day and month that form no date, or text that is no number.
        BirthdayCase{"31", "4", "1990", QDate(2024, 6, 1), "31 April 1990", -1, false},
        BirthdayCase{"5", "3", "19x0", QDate(2024, 6, 1), "5 March 19x0", -1, false},
        BirthdayCase{"5", "13", "1990", QDate(2024, 6, 1), "5 13 1990", -1, false},
        BirthdayCase{"", "3", "1990", QDate(2024, 6, 1), "", -1, false},
        BirthdayCase{"5", "3", "0", QDate(2024, 6, 1), "5 March 0", -1, false}));

TEST(BirthdayText, MonthNumberReadsOneToTwelveOnly)
{
    EXPECT_EQ(BirthdayText::monthNumber(QStringLiteral("3")), 3);
    EXPECT_EQ(BirthdayText::monthNumber(QStringLiteral("03")), 3);
    EXPECT_EQ(BirthdayText::monthNumber(QStringLiteral("12")), 12);
    for (const char *other : {"0", "13", "-1", "", "marco", "3.0", "+3"})
        EXPECT_EQ(BirthdayText::monthNumber(QString::fromLatin1(other)), 0) << other;
}

TEST(BirthdayText, NumberReadsTheSameFromTextAndFromStoredBytes)
{
    const struct
    {
        const char *utf8;
        std::optional<int> number;
    } cases[] = {{"7", 7},
                 {" 07\t", 7},
                 {"123456789", 123456789},
                 {"1234567890", std::nullopt},
                 {"", std::nullopt},
                 {"  ", std::nullopt},
                 {"-3", std::nullopt},
                 {"3a", std::nullopt},
                 {"\u00a012\u00a0", 12},          // no-break spaces around it
                 {"\u0661\u0662", std::nullopt}}; // digits of another script
    for (const auto &c : cases) {
        EXPECT_EQ(BirthdayText::number(QString::fromUtf8(c.utf8)), c.number) << c.utf8;
        EXPECT_EQ(BirthdayText::number(QByteArrayView(c.utf8)), c.number) << c.utf8;
    }
}

} // namespace
