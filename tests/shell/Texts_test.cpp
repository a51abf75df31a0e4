#include "data/DE.h"
#include "data/DbError.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace {

class Texts : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // A row whose every language says which language it is, and one with a missing wording.
        DE::instance().cn.execute(
            "INSERT INTO TblIdiomas VALUES (9000, 'pt', 'br', 'uk', 'es', 'it', 'fr', 'de');"
            "INSERT INTO TblIdiomas (ID, InglesUK) VALUES (9001, 'only English')");
    }
};

struct Language
{
    const char *column;
    const char *text;
};

class TextsByLanguage : public Texts, public ::testing::WithParamInterface<Language>
{
};

TEST_P(TextsByLanguage, ComeFromTheCurrentLanguageColumn)
{
    state().IdiomaActual = GetParam().column;
    EXPECT_EQ(Ler_Texto(9000), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Columns, TextsByLanguage,
                         ::testing::Values(Language{"PortuguesPT", "pt"}, Language{"PortuguesBR", "br"},
                                           Language{"InglesUK", "uk"}, Language{"EspanholES", "es"},
                                           Language{"ItalianoIT", "it"}, Language{"FrancesFR", "fr"},
                                           Language{"AlemaoDE", "de"}));

TEST_F(Texts, UnknownLanguageGivesEmptyTextButNoBookGivesNone)
{
    for (const char *language : {"inglesuk", "INGLESUK", "English", " InglesUK", ""}) {
        state().IdiomaActual = language;
        EXPECT_EQ(Ler_Texto(48), "") << language;
    }
    // Without a database no text can be read, whatever the language: the
    // callers keep their design texts rather than show empty ones.
    DE::reset();
    state().CaminhoBD = filePath("missing.mdb");
    for (const char *language : {"", "InglesUK"}) {
        state().IdiomaActual = language;
        EXPECT_THROW(Ler_Texto(48), DbError) << language;
    }
}

TEST_F(Texts, MissingIdOrWordingIsAnErrorAndTheNextLookupWorks)
{
    EXPECT_THROW(Ler_Texto(8999), DbError);
    EXPECT_EQ(Ler_Texto(9000), "uk");
    EXPECT_EQ(Ler_Texto(9001), "only English");
    state().IdiomaActual = "FrancesFR";
    EXPECT_THROW(Ler_Texto(9001), DbError);
    EXPECT_EQ(Ler_Texto(9000), "fr");
}

TEST_F(Texts, SuppliedCatalogueHasTheMonths)
{
    EXPECT_EQ(Ler_Texto(13 + 1), "January");
    EXPECT_EQ(Ler_Texto(13 + 12), "December");
    EXPECT_EQ(Ler_Texto(48), "All groups");
    state().IdiomaActual = "PortuguesPT";
    EXPECT_EQ(Ler_Texto(13 + 3), "março");
}

} // namespace
