#include "data/DE.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"

#include <QCoreApplication>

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

// Every supplied text in the language's own words for the program's things,
// the same in each text, and French puts a no-break space before a colon.
TEST_F(Texts, SuppliedTextsNameEachThingOneWay)
{
    struct Term
    {
        const char *english;   // a text whose English names this thing ...
        const char *german;    // ... names it so in German
        const char *notGerman; // and never so
    };
    const Term terms[] = {{"password", "Kennw", "Passw"}, {"memo", "Memo", "Notiz"}};
    Recordset texts =
        DE::instance().cn.statement("SELECT ID, InglesUK, FrancesFR, AlemaoDE FROM TblIdiomas").fetchAll();
    int checked = 0;
    for (; !texts.eof(); texts.MoveNext()) {
        const QString english = texts.textOrEmpty("InglesUK"), french = texts.textOrEmpty("FrancesFR"),
                      german = texts.textOrEmpty("AlemaoDE");
        SCOPED_TRACE(texts.textOrEmpty("ID").toStdString());
        for (const Term &term : terms) {
            if (!english.contains(QLatin1String(term.english), Qt::CaseInsensitive))
                continue;
            ++checked;
            EXPECT_TRUE(german.contains(QLatin1String(term.german), Qt::CaseInsensitive))
                << german.toStdString();
            EXPECT_FALSE(german.contains(QLatin1String(term.notGerman), Qt::CaseInsensitive))
                << german.toStdString();
        }
        // A colon that ends a word ("Utilisateur :"), not one inside an
        // address ("pop.exemple.fr:995", "pop3://").
        for (qsizetype at = french.indexOf(u':'); at >= 0; at = french.indexOf(u':', at + 1)) {
            const bool endsWord = at + 1 == french.size() || french[at + 1].isSpace();
            if (endsWord)
                EXPECT_TRUE(at > 0 && french[at - 1] == QChar(0x00A0)) << french.toStdString();
        }
    }
    EXPECT_GT(checked, 10); // the catalogue was read
}

TEST_F(Texts, ACaptionJoinedToAColonIsWrittenAsTheLanguageWritesIt)
{
    EXPECT_EQ(withColon(QStringLiteral("Password")), "Password:");
    state().IdiomaActual = "FrancesFR";
    EXPECT_EQ(withColon(Ler_Texto(90)), QStringLiteral("Mot de passe\u00a0:"));
    state().IdiomaActual = "AlemaoDE";
    EXPECT_EQ(withColon(Ler_Texto(90)), "Kennwort:");
}

// The toolkit's own words (the file dialog's) come from the catalogue of the
// language as spoken in the country where one is installed.
TEST_F(Texts, ToolkitWordsAreThoseOfTheCountry)
{
    const struct
    {
        const char *column;
        const char *word;
        const char *otherCountrysWord;
    } languages[] = {{"PortuguesPT", "ficheiros", "arquivos"}, {"PortuguesBR", "arquivos", "ficheiros"}};
    for (const auto &language : languages) {
        state().IdiomaActual = language.column;
        useToolkitTranslations();
        const QString shown = QCoreApplication::translate("QFileDialog", "Show &hidden files");
        EXPECT_TRUE(shown.contains(QLatin1String(language.word))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String(language.otherCountrysWord))) << shown.toStdString();
    }
    state().IdiomaActual = "InglesUK";
    useToolkitTranslations();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Show &hidden files"), "Show &hidden files");
}
