/*
 * Runs the built makedb tool as a separate process. Each run writes a tab-separated text catalogue
 * into a temporary folder and passes it with the source schema and an output path. The helper
 * returns the tool's exit code and keeps its standard error for the messages. The tests check that
 * a good catalogue builds the tables with escapes turned into real characters. A malformed
 * catalogue must be refused with a message naming the fault, while the earlier output stays
 * unchanged byte for byte and no extra file is left. The shipped database must have no free pages.
 */
#include "data/Connection.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cctype>

namespace {

// The header names an ID column and seven language columns, so every data row needs eight
// tab-separated fields.
const QByteArray kHeader =
    "ID\tPortuguesPT\tPortuguesBR\tInglesUK\tEspanholES\tItalianoIT\tFrancesFR\tAlemaoDE\n";

// Runs the built tool on a schema from the sources and the given catalogue.
class MakeDb : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    int makedb(const QByteArray &texts)
    {
        QFile tsv(m_folder.filePath("texts.tsv"));
        EXPECT_TRUE(tsv.open(QIODevice::WriteOnly));
        tsv.write(texts);
        tsv.close();
        QProcess process;
        process.start(QStringLiteral(ZEMBRA_PROGRAM_DIR "/makedb"),
                      {QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/schema.sql"), tsv.fileName(), output()});
        EXPECT_TRUE(process.waitForFinished(10000));
        m_errors = QString::fromUtf8(process.readAllStandardError());
        // A run that does not end normally is reported as -1, never as its exit code.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString output() const { return m_folder.filePath("out.mdb"); }
    QStringList folderEntries() const { return QDir(m_folder.path()).entryList(QDir::Files); }

    QTemporaryDir m_folder;
    QString m_errors;
};

TEST_F(MakeDb, BuildsTheTablesAndTextsWithTheirEscapes)
{
    // Row 1 has backslash escapes for newline, backslash and tab, empty trailing fields and a CRLF
    // ending. Row 7 leaves the middle columns empty, and the blank last line must be accepted.
    ASSERT_EQ(
        makedb("\xEF\xBB\xBF" + kHeader + "1\ta\\nb\tc\\\\d\te\\tf\t\t\t\t\r\n7\tsete\t\t\t\t\t\tsieben\n\n"),
        0)
        << m_errors.toStdString();
    // Only the input and the output remain, so a successful build leaves no temporary file behind.
    EXPECT_EQ(folderEntries(), QStringList({"out.mdb", "texts.tsv"}));
    Connection db(output());
    Recordset rs = db.statement("SELECT * FROM TblIdiomas ORDER BY ID").fetchAll();
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.text("PortuguesPT"), "a\nb");
    EXPECT_EQ(rs.text("PortuguesBR"), "c\\d");
    EXPECT_EQ(rs.text("InglesUK"), "e\tf");
    EXPECT_EQ(rs.text("AlemaoDE"), "");
    rs.MoveNext();
    EXPECT_EQ(rs.id("ID"), 7);
    EXPECT_EQ(rs.text("AlemaoDE"), "sieben");
    rs = db.statement("SELECT Idioma, Versao FROM TblConfig WHERE ID = 1").fetchAll();
    EXPECT_EQ(rs.text("Versao"), "5.1");
}

// The supplied book is shipped compact: the backup copies a book without free
// pages as a whole file and compacts one with them, and a new book should take
// the first way.
TEST(SuppliedBook, HasNoFreePages)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ZEMBRA_PROGRAM_DIR "/zembra.mdb", &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto close = qScopeGuard([db] { sqlite3_close(db); });
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // freelist_count counts unused pages in the file, so 0 means the book is already compact.
    EXPECT_EQ(sqlite3_column_int(statement, 0), 0);
    sqlite3_finalize(statement);
}

struct BadCatalogue
{
    const char *label;
    QByteArray texts;
    const char *reason;
};

class MakeDbRefuses : public MakeDb, public ::testing::WithParamInterface<BadCatalogue>
{
};

TEST_P(MakeDbRefuses, MalformedCatalogueAndKeepsThePreviousDatabase)
{
    // A good first build gives the previous database that the refused run must leave byte for byte
    // as it was.
    ASSERT_EQ(makedb(kHeader + "1\tum\tum\tone\tuno\tuno\tun\teins\n"), 0);
    QFile previous(output());
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    const QByteArray before = previous.readAll();
    previous.close();

    EXPECT_NE(makedb(GetParam().texts), 0);
    EXPECT_TRUE(m_errors.contains(QLatin1String(GetParam().reason))) << m_errors.toStdString();
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), before);
    EXPECT_EQ(folderEntries(), QStringList({"out.mdb", "texts.tsv"})); // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MakeDbRefuses,
    ::testing::Values(
        BadCatalogue{"too few columns", kHeader + "1\ta\tb\n", "texts.tsv:2: 3 columns"},
        BadCatalogue{"too many columns", kHeader + "1\ta\tb\tc\td\te\tf\tg\th\n", "9 columns"},
        BadCatalogue{"id not a number", kHeader + "x1\ta\tb\tc\td\te\tf\tg\n", "\"x1\" is not a number"},
        BadCatalogue{"duplicate id", kHeader + "5\ta\tb\tc\td\te\tf\tg\n5\ta\tb\tc\td\te\tf\tg\n",
                     "texts.tsv:3: the id 5 appears twice"},
        BadCatalogue{"wrong header", "ID\tPortugues\n", "header"}, BadCatalogue{"empty file", "", "empty"}),
    [](const auto &testCase) {
        // Test names may hold only letters, digits and underscores, so "too few columns" becomes
        // too_few_columns.
        std::string name = testCase.param.label;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
