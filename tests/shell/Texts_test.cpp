#include "data/DE.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "organizer/TaskRow.h"
#include "shell/FormServices.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"
#include "ui/MsgBox.h"

#include <QCoreApplication>
#include <QRegularExpression>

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
    // Unless the program's own texts are asked for, in a language of theirs.
    {
        const ProgramTextsIn german(QStringLiteral("AlemaoDE"));
        EXPECT_EQ(Ler_Texto(48), "Alle Gruppen");
        EXPECT_THROW(Ler_Texto(9000), DbError) << "a text the program does not have";
    }
    EXPECT_THROW(Ler_Texto(48), DbError) << "and only while they are asked for";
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

// A book made by an earlier version lacks the texts added since; what the
// program says with them is whole all the same, in the book's language.
struct OlderBookCase
{
    const char *column;
    const char *keepMine;      // text 2601, a button of the write-conflict question
    const char *handledPrefix; // text 2585, the refusal of a task dealt with elsewhere
};

class OlderBook : public Texts, public ::testing::WithParamInterface<OlderBookCase>
{
  protected:
    void SetUp() override
    {
        Texts::SetUp();
        DE::instance().cn.execute("DELETE FROM TblIdiomas WHERE ID >= 2500 AND ID < 9000");
        state().IdiomaActual = GetParam().column;
        MsgBox::setTestDouble(true);
    }
};

TEST_P(OlderBook, ShowsTheWriteConflictAndARefusalWhole)
{
    const OlderBookCase &c = GetParam();
    MsgBox::setNextChoice(2);
    EXPECT_EQ(askWhichVersion(textOrEmpty(2600)), LoadedRow::Choice::GoBack);
    sayTaskHandledElsewhere();

    ASSERT_EQ(MsgBox::shown().size(), 2);
    const MsgBox::Shown &question = MsgBox::shown()[0];
    EXPECT_FALSE(question.text.isEmpty());
    ASSERT_EQ(question.choices.size(), 3);
    EXPECT_EQ(question.choices[0], QString::fromUtf8(c.keepMine));
    for (const QString &button : question.choices)
        EXPECT_FALSE(button.isEmpty());
    EXPECT_TRUE(MsgBox::shown()[1].text.startsWith(QString::fromUtf8(c.handledPrefix)))
        << MsgBox::shown()[1].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OlderBook,
    ::testing::Values(OlderBookCase{"InglesUK", "Keep my changes", "This task has already been acknowledged"},
                      OlderBookCase{"FrancesFR", "Garder mes modifications", "Cette tâche a déjà été"},
                      OlderBookCase{"AlemaoDE", "Meine Änderungen behalten", "Diese Aufgabe wurde bereits"}),
    [](const auto &info) { return std::string(info.param.column); });

// A text the book has, edited by its user, is his wording, not the program's.
TEST_F(Texts, TheBooksOwnWordingWins)
{
    DE::instance().cn.execute("UPDATE TblIdiomas SET InglesUK = 'Every group' WHERE ID = 48");
    EXPECT_EQ(Ler_Texto(48), "Every group");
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

// Every supplied text names the program's things in the language's own word,
// the same in each text; a word that could name two of them (the Italian
// "promemoria", a memo or a reminder) names only one.
TEST_F(Texts, SuppliedTextsNameEachThingOneWay)
{
    const struct
    {
        const char *column;
        const char *english; // a text whose English names this thing ...
        const char *word;    // ... names it so in that language
        const char *notWord; // and never so (whole words)
    } terms[] = {
        {"AlemaoDE", "password", "Kennw", "Passw\\w*"},  {"AlemaoDE", "memo", "Memo", "Notiz\\w*"},
        {"AlemaoDE", "task", "Aufgabe", "Tasks?"},       {"ItalianoIT", "task", "attività", "compit[oi]"},
        {"ItalianoIT", "memo", "promemoria", "not[ae]"}, {"EspanholES", "task", "tarea", "trabajos?"},
        {"EspanholES", "memo", "nota", "memos?"},        {"FrancesFR", "task", "tâche", "travail"},
        {"FrancesFR", "memo", "mémo", "notes?"},         {"PortuguesPT", "task", "tarefa", "trabalhos?"},
        {"PortuguesPT", "memo", "memo", "notas?"},       {"PortuguesBR", "task", "tarefa", "trabalhos?"},
        {"PortuguesBR", "memo", "memo", "notas?"},
    };
    const struct
    {
        const char *column;
        const char *word;    // a word of that language ...
        const char *english; // ... is found only where the English names this thing
    } kept[] = {{"ItalianoIT", "promemoria", "memo"}};
    Recordset texts = DE::instance().cn.statement("SELECT * FROM TblIdiomas WHERE ID < 9000").fetchAll();
    ASSERT_GT(texts.RecordCount(), 300);
    for (; !texts.eof(); texts.MoveNext()) {
        const QString english = texts.textOrEmpty("InglesUK");
        SCOPED_TRACE(texts.textOrEmpty("ID").toStdString());
        for (const auto &term : terms) {
            if (!english.contains(QLatin1String(term.english), Qt::CaseInsensitive))
                continue;
            const QString text = texts.textOrEmpty(term.column);
            EXPECT_TRUE(text.contains(QString::fromUtf8(term.word), Qt::CaseInsensitive))
                << term.column << ": " << text.toStdString();
            const QRegularExpression other(
                QStringLiteral("\\b") + QString::fromUtf8(term.notWord) + QStringLiteral("\\b"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
            EXPECT_FALSE(other.match(text).hasMatch()) << term.column << ": " << text.toStdString();
        }
        for (const auto &term : kept) {
            const QString text = texts.textOrEmpty(term.column);
            if (text.contains(QString::fromUtf8(term.word), Qt::CaseInsensitive)) {
                EXPECT_TRUE(english.contains(QLatin1String(term.english), Qt::CaseInsensitive))
                    << term.column << ": " << text.toStdString() << " (" << english.toStdString() << ")";
            }
        }
    }
}

// French keeps a no-break space before ; : ? ! and » and after «, so a line
// never breaks between a word and its mark; a colon inside an address
// ("pop.exemple.fr:995", "pop3://") has none.
TEST_F(Texts, FrenchMarksKeepTheirNoBreakSpace)
{
    const auto noBreak = [](QChar c) { return c == QChar(0x00A0) || c == QChar(0x202F); };
    Recordset texts =
        DE::instance().cn.statement("SELECT ID, FrancesFR FROM TblIdiomas WHERE ID < 9000").fetchAll();
    ASSERT_GT(texts.RecordCount(), 300);
    for (; !texts.eof(); texts.MoveNext()) {
        const QString french = texts.textOrEmpty("FrancesFR");
        SCOPED_TRACE(texts.textOrEmpty("ID").toStdString() + ": " + french.toStdString());
        for (qsizetype at = 0; at < french.size(); ++at) {
            const QChar mark = french[at];
            if (mark == u'«') {
                EXPECT_TRUE(at + 1 < french.size() && noBreak(french[at + 1])) << "after « at " << at;
                continue;
            }
            if (!QStringView(u";:?!»").contains(mark))
                continue;
            EXPECT_FALSE(at > 0 && french[at - 1] == u' ') << "a breakable space before " << at;
            const bool endsWord = at + 1 == french.size() || french[at + 1].isSpace() ||
                                  QStringView(u").,\\").contains(french[at + 1]);
            if (endsWord) {
                EXPECT_TRUE(at > 0 && noBreak(french[at - 1])) << "no no-break space before " << at;
            }
        }
    }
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
