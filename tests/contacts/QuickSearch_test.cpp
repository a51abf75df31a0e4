#include "contacts/QuickSearch.h"
#include "data/Collation.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A list as the main list keeps it: the names in UTF-8, with their keys.
struct Rows
{
    explicit Rows(const QStringList &names)
    {
        for (const QString &name : names) {
            utf8 << name.toUtf8();
            keys.push_back(QuickSearch::keyOf(utf8.constLast()));
        }
    }
    QuickSearch::NameOfRow nameOfRow() const
    {
        return [this](int row) { return QByteArrayView(utf8.at(row)); };
    }
    QByteArrayList utf8;
    QuickSearch::Keys keys;
};

int firstMatch(const Rows &rows, const QString &typed)
{
    return QuickSearch::firstMatch(typed, int(rows.utf8.size()), rows.nameOfRow());
}

int firstMatchByKeys(const Rows &rows, const QuickSearch::Keys &keys, const QString &typed)
{
    return QuickSearch::firstMatch(typed, int(rows.utf8.size()), rows.nameOfRow(), keys);
}

// The rule as the list states it: the first row whose first k characters,
// upper-cased, equal the typed text upper-cased.
int firstRowByScan(const QStringList &names, const QString &typed)
{
    for (int row = 0; row < names.size(); ++row) {
        if (names.at(row).left(typed.size()).toUpper() == typed.toUpper())
            return row;
    }
    return -1;
}

struct SearchCase
{
    const char *typed;
    int row;
};

class QuickSearchExample : public ::testing::TestWithParam<SearchCase>
{
};

// Names in the book's order (the database sorts Mário before Marta, although
// their upper-cased keys sort the other way round).
TEST_P(QuickSearchExample, FindsTheFirstNameInListOrderThatBeginsWithTheText)
{
    const QStringList names = {QStringLiteral("Ana"),     QStringLiteral("Anabela"),
                               QString::fromUtf8("Élia"), QString::fromUtf8("Mário"),
                               QStringLiteral("Marta"),   QStringLiteral("Mateus")};
    const QString typed = QString::fromUtf8(GetParam().typed);
    const Rows rows(names);
    EXPECT_EQ(firstMatch(rows, typed), GetParam().row) << GetParam().typed;
    EXPECT_EQ(firstMatchByKeys(rows, rows.keys, typed), GetParam().row) << GetParam().typed;
    // Keys of another list (one row short) are not trusted.
    EXPECT_EQ(firstMatchByKeys(rows, Rows(names.mid(1)).keys, typed), GetParam().row) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Typed, QuickSearchExample,
    ::testing::Values(SearchCase{"m", 3}, SearchCase{"MART", 4}, SearchCase{"martx", -1}, SearchCase{"", 0},
                      SearchCase{"MÁ", 3}, SearchCase{"mat", 5}, SearchCase{"é", 2}, SearchCase{"e", -1},
                      SearchCase{"anab", 1},
                      // Longer than every name: never matches, even when it begins with one.
                      SearchCase{"anabelas", -1}, SearchCase{"ana¦", -1}, SearchCase{"¦", -1}));

TEST(QuickSearchOrder, AnEmptyListMatchesNothing)
{
    EXPECT_EQ(firstMatch(Rows({}), QString()), -1);
    EXPECT_EQ(firstMatch(Rows({}), QStringLiteral("a")), -1);
}

// The search relies on the name order keeping a letter and its upper case
// together; the few letters that it does not keep together are looked for in
// both spellings.
TEST(QuickSearchOrder, EveryLetterSortsWithItsUpperCaseOrHasItsTwinNamed)
{
    for (char32_t c = 0x20; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const char32_t upper = QChar::toUpper(c);
        if (upper == c)
            continue;
        const QString letter = QString::fromUcs4(&c, 1);
        const QString upperLetter = QString::fromUcs4(&upper, 1);
        if (compareNames(letter, upperLetter) != 0) {
            ASSERT_LT(upper, 0x10000u);
            EXPECT_EQ(QuickSearch::sortsApartFrom(QChar(char16_t(upper))), QChar(char16_t(c)))
                << std::hex << unsigned(c);
        }
    }
}

// A name's key holds its upper case and is compared with the typed text's
// upper case, which matches a name character that equals it only when upper
// case changes no upper-case letter.
TEST(QuickSearchOrder, UpperCaseOfAnUpperCaseLetterIsTheLetter)
{
    for (char32_t c = 0; c < 0x110000; ++c) {
        const char32_t upper = QChar::toUpper(c);
        ASSERT_EQ(QChar::toUpper(upper), upper) << std::hex << unsigned(c);
    }
}

// The key read in place from UTF-8 is the key of the name as the name order
// reads it, broken text included.
TEST(QuickSearchOrder, TheKeyOfUtf8IsTheKeyOfTheDecodedName)
{
    const QByteArray names[] = {"",
                                "ab",
                                "abcdef",
                                "\xC3\xA1lvaro",
                                "Zo\xC3\xAB",
                                "\xE2\x82\xAC uro",
                                "ab\xF0\x9F\x98\x80x",
                                "abc\xF0\x90\x90\xA8", // a pair at the fourth place
                                "\xC3",
                                "A\x80" "BC",
                                "\xC0\xAFxyz",
                                "\xED\xA0\x80xy",
                                "\xF0\x9F\x98",
                                "\xEF\xBB\xBF" "Ana",
                                "\xF4\x90\x80\x80" "ab",
                                "\xF0\x9F\x98\x80" "\xBF" "ab", // the lead takes the stray byte too
                                "ab\xEF\xBF\xBE" "c",
                                QByteArray("a\0bc", 4)};
    for (const QByteArray &name : names)
        EXPECT_EQ(QuickSearch::keyOf(QByteArrayView(name)), QuickSearch::keyOf(storedNameText(name)))
            << name.toHex().toStdString();
}

// Equal names and names that differ only in accents or case: whatever order
// the keys take, the answer is the scan's.
TEST(QuickSearchOrder, AgreesWithTheScanOnARandomBookInCollationOrder)
{
    const QStringList syllables = {QStringLiteral("ma"),   QString::fromUtf8("má"), QStringLiteral("MA"),
                                   QStringLiteral("ar"),   QStringLiteral("o"),     QString::fromUtf8("ção"),
                                   QString::fromUtf8("É"), QStringLiteral("e"),     QStringLiteral(" "),
                                   QString::fromUtf8("ü"), QStringLiteral("Z"),     QStringLiteral("-"),
                                   QString::fromUtf8("ı"), QStringLiteral("i"),     QString::fromUtf8("ſ"),
                                   QStringLiteral("s"),    QString::fromUtf8("𐐀"),  QString::fromUtf8("𐐨")};
    QRandomGenerator random(7);
    QStringList names;
    for (int i = 0; i < 3000; ++i) {
        QString name;
        const int parts = random.bounded(0, 5);
        for (int p = 0; p < parts; ++p)
            name += syllables.at(random.bounded(int(syllables.size())));
        names << name;
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return compareNames(a, b) < 0; });
    const Rows rows(names);
    // The key read from UTF-8 is the key of the decoded name.
    for (const QString &name : names)
        ASSERT_EQ(QuickSearch::keyOf(name.toUtf8()), QuickSearch::keyOf(name)) << name.toStdString();
    for (int i = 0; i < 3000; ++i) {
        const QString &source = names.at(random.bounded(int(names.size())));
        QString typed = source.left(random.bounded(0, int(source.size()) + 2));
        if (random.bounded(3) == 0)
            typed = typed.toLower();
        else if (random.bounded(2) == 0)
            typed += syllables.at(random.bounded(int(syllables.size())));
        const int expected = firstRowByScan(names, typed);
        ASSERT_EQ(firstMatch(rows, typed), expected) << typed.toStdString();
        ASSERT_EQ(firstMatchByKeys(rows, rows.keys, typed), expected) << typed.toStdString();
    }
}

// Names as the book may hold them, not all well-formed UTF-8 (an old data
// file, another program): the row selected is the first one in the book's
// order whose name, read as the database reads it, begins with the typed
// text. Typed texts include what broken names read as (U+FFFD, U+0080).
TEST(QuickSearchOrder, AgreesWithTheScanOnARandomBookWithBrokenNames)
{
    const QByteArrayList pieces = {"ma", "M\xC3\xA1", "A", "an", "b", " ", "\x80", "\xBF", "\xC3",
                                   "\xE2\x82", "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBD", "\xF4\x90\x80\x80",
                                   "\xED\xA0\x80", "\xC0\xAF", "\xF0\x9F\x98\x80", "\xFE", "\x01"};
    QRandomGenerator random(11);
    QByteArrayList book;
    for (int i = 0; i < 3000; ++i) {
        QByteArray name;
        const int parts = random.bounded(0, 5);
        for (int p = 0; p < parts; ++p)
            name += pieces.at(random.bounded(int(pieces.size())));
        book << name;
    }
    std::stable_sort(book.begin(), book.end(), [](const QByteArray &a, const QByteArray &b) {
        return compareNames(QByteArrayView(a), QByteArrayView(b)) < 0;
    });
    QStringList shown;
    QuickSearch::Keys keys;
    for (const QByteArray &name : book) {
        shown << storedNameText(name);
        keys.push_back(QuickSearch::keyOf(QByteArrayView(name)));
    }
    const QuickSearch::NameOfRow nameOfRow = [&book](int row) { return QByteArrayView(book.at(row)); };
    for (int i = 0; i < 3000; ++i) {
        const QString &source = shown.at(random.bounded(int(shown.size())));
        QString typed = source.left(random.bounded(0, int(source.size()) + 2));
        if (random.bounded(3) == 0)
            typed = typed.toLower();
        const int expected = firstRowByScan(shown, typed);
        ASSERT_EQ(QuickSearch::firstMatch(typed, int(book.size()), nameOfRow), expected)
            << typed.toUtf8().toHex().toStdString();
        ASSERT_EQ(QuickSearch::firstMatch(typed, int(book.size()), nameOfRow, keys), expected)
            << typed.toUtf8().toHex().toStdString();
    }
}

} // namespace
