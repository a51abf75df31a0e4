/*
 * Tests Codificar and Descodificar, a character-by-character substitution over the 62 ASCII
 * letters and digits. It keeps the length and leaves every other character as it is. The tests
 * check that the mapping sends the alphabet onto itself one to one, and that decoding undoes
 * encoding for texts up to MaxScrambledLength. Both functions must throw std::overflow_error for a
 * text one character longer.
 */
#include "shell/core/Scrambler.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// 26 lower-case letters, 26 upper-case letters and 10 digits: 62 characters.
const QString Alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

TEST(ScramblerTest, AlphabetMapsOntoItselfOneToOne)
{
    const QString scrambled = Codificar(Alphabet);
    ASSERT_EQ(scrambled.size(), Alphabet.size());
    // A set shows that no two characters share a partner: 62 distinct partners for 62 characters.
    QSet<QChar> partners;
    for (qsizetype i = 0; i < Alphabet.size(); ++i) {
        EXPECT_TRUE(Alphabet.contains(scrambled[i])) << "partner of " << Alphabet[i].toLatin1();
        // Each character on its own gives the same partner as inside the text.
        EXPECT_EQ(Codificar(Alphabet[i]), QString(scrambled[i]));
        partners.insert(scrambled[i]);
    }
    EXPECT_EQ(partners.size(), Alphabet.size());
    // At least one character must change, or the mapping would be the identity.
    EXPECT_NE(scrambled, Alphabet);
    EXPECT_EQ(Descodificar(scrambled), Alphabet);
}

struct TextCase
{
    const char *name;
    QString text;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScramblerRoundTrip : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ScramblerRoundTrip, GivesTheTextBack)
{
    const QString text = GetParam().text;
    const QString stored = Codificar(text);
    EXPECT_EQ(stored.size(), text.size());
    EXPECT_EQ(Descodificar(stored), text);
    // Decoding first and then encoding gives the text back too, so the two are inverses in either
    // order.
    EXPECT_EQ(Codificar(Descodificar(text)), text);
}

// LongestText sits exactly at MaxScrambledLength, the longest text that must not throw.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScramblerRoundTrip,
    ::testing::Values(TextCase{"Empty", QString()}, TextCase{"Letters", QStringLiteral("password")},
                      TextCase{"Mixed", QStringLiteral("Pa55 w0rd!")},
                      TextCase{"Cases", QStringLiteral("aA zZ 09")},
                      TextCase{"Accents",
                               QString::fromUtf8("S\xc3\xa3o Jo\xc3\xa3o \xe2\x82\xac \xf0\x9f\x98\x80")},
                      TextCase{"LongestText", QString(MaxScrambledLength, u'q')}));

TEST(ScramblerTest, CharactersOutsideTheAlphabetPassUnchanged)
{
    const QString others = QString::fromUtf8(
        " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t\xc3\xa1\xc3\x89\xc3\xa7\xc3\x91\xe2\x82\xac");
    EXPECT_EQ(Codificar(others), others);
    EXPECT_EQ(Descodificar(others), others);

    // Only the letters of a mixed text change, each in its own place.
    const QString stored = Codificar(QStringLiteral("a-b c"));
    // In "a-b c", indexes 1 and 3 hold the hyphen and the space, unchanged.
    EXPECT_EQ(stored[1], u'-');
    EXPECT_EQ(stored[3], u' ');
    EXPECT_EQ(stored, Codificar("a") + "-" + Codificar("b") + " " + Codificar("c"));
}

TEST(ScramblerTest, TextLongerThanTheLimitOverflows)
{
    const QString tooLong(MaxScrambledLength + 1, u'a');
    // One character over the limit makes both directions throw, so neither can be used to get
    // around the limit.
    EXPECT_THROW(Codificar(tooLong), std::overflow_error);
    EXPECT_THROW(Descodificar(tooLong), std::overflow_error);
}

} // namespace
