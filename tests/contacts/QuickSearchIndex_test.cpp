#include "contacts/QuickSearchIndex.h"
#include "data/Collation.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QuickSearchIndex indexOf(const QStringList &names)
{
    QuickSearchIndex index;
    index.build(int(names.size()), [&](int row) { return names.at(row); });
    return index;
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
    EXPECT_EQ(indexOf(names).firstMatch(QString::fromUtf8(GetParam().typed)), GetParam().row)
        << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Typed, QuickSearchExample,
    ::testing::Values(SearchCase{"m", 3}, SearchCase{"MART", 4}, SearchCase{"martx", -1}, SearchCase{"", 0},
                      SearchCase{"MÁ", 3}, SearchCase{"mat", 5}, SearchCase{"é", 2}, SearchCase{"e", -1},
                      SearchCase{"anab", 1},
                      // Longer than every name: never matches, even when it begins with one.
                      SearchCase{"anabelas", -1}, SearchCase{"ana¦", -1}, SearchCase{"¦", -1}));

TEST(QuickSearchIndex, EmptyListMatchesNothingAndAnUnbuiltIndexSaysSo)
{
    QuickSearchIndex index;
    EXPECT_FALSE(index.isBuilt());
    index.build(0, [](int) { return QString(); });
    EXPECT_TRUE(index.isBuilt());
    EXPECT_EQ(index.firstMatch(u""), -1);
    EXPECT_EQ(index.firstMatch(u"a"), -1);
    index.clear();
    EXPECT_FALSE(index.isBuilt());
}

// Equal names and names that differ only in accents or case: whatever order
// the keys take, the answer is the scan's.
TEST(QuickSearchIndex, AgreesWithTheScanOnARandomBookInCollationOrder)
{
    const QStringList syllables = {QStringLiteral("ma"),   QString::fromUtf8("má"), QStringLiteral("MA"),
                                   QStringLiteral("ar"),   QStringLiteral("o"),     QString::fromUtf8("ção"),
                                   QString::fromUtf8("É"), QStringLiteral("e"),     QStringLiteral(" "),
                                   QString::fromUtf8("ü"), QStringLiteral("Z"),     QStringLiteral("-")};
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
    const QuickSearchIndex index = indexOf(names);

    for (int i = 0; i < 3000; ++i) {
        const QString &source = names.at(random.bounded(int(names.size())));
        QString typed = source.left(random.bounded(0, int(source.size()) + 2));
        if (random.bounded(3) == 0)
            typed = typed.toLower();
        else if (random.bounded(2) == 0)
            typed += syllables.at(random.bounded(int(syllables.size())));
        ASSERT_EQ(index.firstMatch(typed), firstRowByScan(names, typed)) << typed.toStdString();
    }
}

} // namespace
