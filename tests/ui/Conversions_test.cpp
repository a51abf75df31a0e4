/*
 * Checks the conversions between twips and pixels, between colour values and QColor, and the
 * reading of a colour from its decimal text. Each table type has its own PrintTo, so a failing row
 * is named by its input. Twips are counted at 1440 to the inch, so at 96 dpi one pixel is 15
 * twips, and results round to the nearest pixel. A colour value holds red in its low byte, green
 * in the next and blue in the third, and anything outside 0 to 0xFFFFFF gives an invalid colour.
 */
#include "ui/Colour.h"
#include "ui/Twips.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

struct TwipsCase
{
    int twips;
    qreal dpi;
    int pixels;
};

void PrintTo(const TwipsCase &c, std::ostream *os)
{
    *os << c.twips << " twips at " << c.dpi << " dpi";
}

class TwipsTest : public ::testing::TestWithParam<TwipsCase>
{
};

TEST_P(TwipsTest, ConvertsAtTheScreenResolution)
{
    const TwipsCase c = GetParam();
    EXPECT_EQ(Twips::toPixels(c.twips, c.dpi), c.pixels);
}

// Rounding is to the nearest pixel: 7 twips at 96 dpi is 0.47 pixel and gives 0, and 8 is 0.53 and
// gives 1. -2120 is -141.3 and gives -141. 2415 at 144 dpi is 241.5 and gives 242.
INSTANTIATE_TEST_SUITE_P(Cases, TwipsTest,
                         ::testing::Values(TwipsCase{1440, 96, 96}, TwipsCase{15, 96, 1},
                                           TwipsCase{4815, 96, 321}, TwipsCase{7, 96, 0}, TwipsCase{8, 96, 1},
                                           TwipsCase{-2120, 96, -141}, TwipsCase{1440, 120, 120},
                                           TwipsCase{2415, 120, 201}, TwipsCase{2415, 144, 242},
                                           TwipsCase{0, 96, 0}));

TEST(TwipsGeometryTest, UsesNinetySixDotsPerInchOffscreen)
{
    EXPECT_EQ(Twips::dpi(), 96.0);
    EXPECT_EQ(Twips::perPixel(), 15.0);
    // Each of x, y, width and height is divided by 15: 120 gives 8, 750 gives 50, 4815 gives 321
    // and 1980 gives 132. fromPixels(10, 120) is 10 * 1440 / 120 = 120.
    EXPECT_EQ(Twips::rect(120, 750, 4815, 1980), QRect(8, 50, 321, 132));
    EXPECT_EQ(Twips::fromPixels(321), 4815);
    EXPECT_EQ(Twips::fromPixels(10, 120), 120);
}

struct ColourCase
{
    qint32 ref;
    int red, green, blue;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.ref;
}

class ColourTest : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(ColourTest, RedIsTheLowByte)
{
    const ColourCase c = GetParam();
    EXPECT_EQ(Colour::toQColor(c.ref), QColor(c.red, c.green, c.blue));
    EXPECT_EQ(Colour::fromQColor(QColor(c.red, c.green, c.blue)), c.ref);
}

// 0x123456 splits into red 0x56, green 0x34 and blue 0x12. 12648447 is 0xC0FFFF, so blue is 192
// and red and green are 255.
INSTANTIATE_TEST_SUITE_P(Cases, ColourTest,
                         ::testing::Values(ColourCase{0, 0, 0, 0}, ColourCase{255, 255, 0, 0},
                                           ColourCase{65535, 255, 255, 0}, ColourCase{16711680, 0, 0, 255},
                                           ColourCase{12648447, 255, 255, 192},
                                           ColourCase{16777215, 255, 255, 255},
                                           ColourCase{0x123456, 0x56, 0x34, 0x12}));

TEST(ColourRangeTest, ValuesOutsideTheColourRangeAreNoColour)
{
    EXPECT_FALSE(Colour::toQColor(-1).isValid());
    EXPECT_FALSE(Colour::toQColor(0x1000000).isValid());
    // Any negative value is out of range, as is anything above 0xFFFFFF, and gives an invalid
    // QColor.
    EXPECT_FALSE(Colour::toQColor(static_cast<qint32>(0x8000000D)).isValid());
}

struct ParseCase
{
    const char *text;
    std::optional<qint32> value;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class ColourParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ColourParseTest, ReadsTheDecimalTextForm)
{
    EXPECT_EQ(Colour::parse(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// Blanks around the digits are accepted, and negative values within qint32 are read. Empty text,
// letters, a fraction, or anything beyond 2147483647 gives no value at all.
INSTANTIATE_TEST_SUITE_P(Cases, ColourParseTest,
                         ::testing::Values(ParseCase{"12648447", 12648447}, ParseCase{" 255 ", 255},
                                           ParseCase{"-2147483633", -2147483633}, ParseCase{"", std::nullopt},
                                           ParseCase{"abc", std::nullopt}, ParseCase{"12.5", std::nullopt},
                                           ParseCase{"4294967296", std::nullopt},
                                           ParseCase{"2147483648", std::nullopt}));

} // namespace
