// The export files read back as a reader of each format reads them: stored
// values come out exactly as stored, the word-processor file is a well-formed
// package, and every file gets the mode the user's umask gives new files.

#include "data/Connection.h"
#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportExport.h"
#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportQuery.h"
#include "platform/gui/report/ReportRun.h"
#include "support/OfficeConversion.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"
#include "support/RunningProcesses.h"
#include "shell/Program.h"
#include "ui/ProgressWindow.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <QStringDecoder>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <sqlite3.h>
#include <csignal>
#include <sys/stat.h>
#include <zip.h>

namespace {

QString resource(const char *name)
{
    return QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/") + QLatin1String(name);
}

struct ZipEntry
{
    QByteArray data;
    zip_uint64_t index = 0;
    zip_uint16_t method = 0;
};

// An entry of a zip file, read with the zip library; empty data when missing.
ZipEntry zipEntry(const QString &path, const char *name)
{
    ZipEntry entry;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return entry;
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) == 0) {
        entry.index = stat.index;
        entry.method = stat.comp_method;
        entry.data.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen_index(zip, stat.index, 0);
        if (!file || zip_fread(file, entry.data.data(), stat.size) != zip_int64_t(stat.size))
            entry.data.clear();
        if (file)
            zip_fclose(file);
    }
    zip_close(zip);
    return entry;
}

// The rows of a sheet, each a list of its cells' texts from column A on; a
// date cell gives its day number. A text keeps the blanks at its ends only
// where it says so (xml:space), as spreadsheet readers do.
QList<QStringList> sheetRows(const QByteArray &xml)
{
    QList<QStringList> rows;
    QXmlStreamReader reader(xml);
    QString cellRef;
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            rows.append(QStringList());
        } else if (reader.name() == QLatin1String("c")) {
            cellRef = reader.attributes().value(QLatin1String("r")).toString();
        } else if (reader.name() == QLatin1String("t") || reader.name() == QLatin1String("v")) {
            const bool preserve = reader.attributes().value(QLatin1String("xml:space")) == QLatin1String("preserve");
            QString text = reader.readElementText();
            if (!preserve)
                text = text.trimmed();
            const int column = cellRef.isEmpty() ? 0 : cellRef.at(0).unicode() - 'A';
            if (rows.isEmpty())
                continue;
            while (rows.last().size() <= column)
                rows.last().append(QString());
            rows.last()[column] = text;
        }
    }
    return rows;
}

// The rows of the tables of an OpenDocument file (a text's tables or a
// spreadsheet's sheets), with the format's rules for blanks: runs of white
// space fold into one space and go at the ends of a paragraph, counted
// spaces, tabs and line breaks stay. The paragraphs of a cell are its lines;
// a cell repeated counts as many cells. With datesAsValues a date cell gives
// its date (yyyy-MM-dd) rather than its text.
QList<QStringList> documentRows(const QByteArray &xml, bool datesAsValues = false)
{
    QList<QStringList> rows;
    QXmlStreamReader reader(xml);
    QString paragraph;
    bool inParagraph = false;
    bool inCell = false;
    bool cellHasText = false; // a paragraph of the cell came before
    bool dateCell = false;
    const auto folded = [](QString text) {
        text.replace(QRegularExpression(QStringLiteral("[ \t\r\n]+")), QStringLiteral(" "));
        return text;
    };
    // Folded text is kept apart from counted blanks so only it is dropped at the ends.
    QList<std::pair<QString, bool>> pieces; // text, folded
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isStartElement()) {
            if (name == QLatin1String("table-row")) {
                rows.append(QStringList());
            } else if (name == QLatin1String("table-cell") && !rows.isEmpty()) {
                const auto attributes = reader.attributes();
                const int repeated = attributes.value(QLatin1String("table:number-columns-repeated")).toInt();
                for (int i = 0; i < std::max(repeated, 1); ++i)
                    rows.last().append(QString());
                inCell = true;
                cellHasText = false;
                dateCell = datesAsValues && attributes.hasAttribute(QLatin1String("office:date-value"));
                if (dateCell)
                    rows.last().last() = attributes.value(QLatin1String("office:date-value")).left(10).toString();
            } else if (name == QLatin1String("p") && inCell && !dateCell) {
                inParagraph = true;
                pieces.clear();
            } else if (name == QLatin1String("s")) {
                const int count = reader.attributes().value(QLatin1String("text:c")).toInt();
                pieces.append({QString(std::max(count, 1), QLatin1Char(' ')), false});
            } else if (name == QLatin1String("tab")) {
                pieces.append({QStringLiteral("\t"), false});
            } else if (name == QLatin1String("line-break")) {
                pieces.append({QStringLiteral("\n"), false});
            }
        } else if (reader.isEndElement() && name == QLatin1String("table-cell")) {
            inCell = false;
        } else if (reader.isCharacters() && inParagraph) {
            pieces.append({folded(reader.text().toString()), true});
        } else if (reader.isEndElement() && name == QLatin1String("p") && inParagraph) {
            inParagraph = false;
            if (!pieces.isEmpty() && pieces.first().second)
                pieces.first().first = pieces.first().first.mid(pieces.first().first.startsWith(' ') ? 1 : 0);
            if (!pieces.isEmpty() && pieces.last().second && pieces.last().first.endsWith(' '))
                pieces.last().first.chop(1);
            paragraph = cellHasText ? QStringLiteral("\n") : QString();
            for (const auto &piece : pieces)
                paragraph += piece.first;
            rows.last().last() += paragraph;
            cellHasText = true;
        }
    }
    return rows;
}

class ReportExportTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Connection db(databasePath());
        db.execute("DELETE FROM TblLista;");
        auto &insert = db.statement("INSERT INTO TblLista (ID, Nome, Grupo, Telefone1, Telefone2, Fax, Dia, "
                                    "Mes, Ano, Obs) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
        for (const QStringList &c : contacts) {
            for (int i = 0; i < c.size(); ++i) {
                if (i == 0)
                    insert.bindInt(1, c[i].toLongLong());
                else
                    insert.bindText(i + 1, c[i]);
            }
            insert.execute();
        }
    }

    void TearDown() override
    {
        ReportControl::setTestOutput(nullptr);
        ReportExport::holdSpreadsheetFinishingForTest(0);
        ProgressWindow::setShowAfterMs(-1);
        ProgramFolderTest::TearDown();
    }

    bool exportTo(const QString &path, int format, const char *templateName)
    {
        ReportControl::setTestOutput([path] { return path; });
        ReportControl report;
        report.ReportFileName = resource(templateName);
        report.DataSource = databasePath();
        report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
        report.Destination = ReportControl::ToFile;
        report.PrintFileType = format;
        return report.run();
    }

    // Replaces the contacts by that many named P000000 on.
    void fillWithNumberedPeople(int count)
    {
        Connection db(databasePath());
        Transaction transaction(db);
        db.execute("DELETE FROM TblLista;");
        auto &insert = db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1) VALUES (?, 0, '555')");
        for (int i = 0; i < count; ++i) {
            insert.bindText(1, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            insert.execute();
        }
        transaction.commit();
    }

    // ID, Nome, Telefone1, Telefone2, Fax, Dia, Mes, Ano, Obs
    const QList<QStringList> contacts{
        {"1", "Ana  ", " 1 ", "2  <&> 3", "a\tb", "", "", "", "line one\nline two"},
        {"2", QString::fromUtf8("Zé Órfão"), "", "", "", "12", "3", "1980", ""},
        {"3", "Carlos", "", "", "", "29", "2", "", ""},
    };
};

struct FormatCase
{
    const char *name;
    int format;
    const char *extension;
};

const FormatCase kFormats[] = {
    {"spreadsheet", ReportControl::Spreadsheet, "xlsx"},
    {"text", ReportControl::Text, "txt"},
    {"word processor", ReportControl::WordProcessor, "odt"},
};

TEST_F(ReportExportTest, StoredBlanksComeOutAsStoredInEveryFormatAndThePrintedList)
{
    // The first data row of the phone list as each reader sees it.
    QMap<QString, QStringList> firstRow;
    for (const FormatCase &f : kFormats) {
        const QString path = filePath(QStringLiteral("list.") + QLatin1String(f.extension));
        ASSERT_TRUE(exportTo(path, f.format, "lista.rpt")) << f.name;
        QList<QStringList> rows;
        if (f.format == ReportControl::Spreadsheet) {
            rows = sheetRows(zipEntry(path, "xl/worksheets/sheet1.xml").data);
        } else if (f.format == ReportControl::WordProcessor) {
            rows = documentRows(zipEntry(path, "content.xml").data);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QByteArray &line : file.readAll().split('\n'))
                rows.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
        }
        ASSERT_GE(rows.size(), 2) << f.name;
        firstRow.insert(QLatin1String(f.name), rows[1]);
    }
    {
        // The printed list paints the laid-out text of each row.
        Connection db(databasePath());
        const auto report = ReportTemplate::load(resource("lista.rpt"), nullptr);
        ASSERT_TRUE(report);
        const auto query = ReportQuery::build(db, *report, QString(), QStringLiteral("+{TblLista.Nome}"), nullptr);
        ASSERT_TRUE(query);
        const ReportText text(*report, *query, {}, reportText);
        RowCursor rows(db, *query);
        QStringList row;
        ASSERT_TRUE(rows.next(row));
        QTextDocument document;
        document.setHtml(text.detailHtml(row));
        QStringList cells = document.toPlainText().split(QLatin1Char('\n'));
        cells.removeAll(QString());
        firstRow.insert(QStringLiteral("printed list"), cells);
    }
    for (auto it = firstRow.cbegin(); it != firstRow.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_GE(it->size(), 3);
        EXPECT_EQ(it->at(0), QStringLiteral("Ana  "));
        EXPECT_EQ(it->at(1), QStringLiteral(" 1 "));
        EXPECT_EQ(it->at(2), QStringLiteral("2  <&> 3"));
    }
    // Where the format has them, tabs and line breaks are kept too.
    EXPECT_EQ(firstRow.value(QStringLiteral("word processor")).value(3), QStringLiteral("a\tb"));
    EXPECT_EQ(firstRow.value(QStringLiteral("spreadsheet")).value(3), QStringLiteral("a\tb"));
}

TEST_F(ReportExportTest, TheWordProcessorFileIsAPackageWithTheColumnsAndDatesOfTheSpreadsheet)
{
    const QString odt = filePath(QStringLiteral("cards.odt"));
    const QString xlsx = filePath(QStringLiteral("cards.xlsx"));
    ASSERT_TRUE(exportTo(odt, ReportControl::WordProcessor, "memo.rpt"));
    ASSERT_TRUE(exportTo(xlsx, ReportControl::Spreadsheet, "memo.rpt"));

    // The type first and uncompressed, so a reader knows the file by its first bytes.
    const ZipEntry mimetype = zipEntry(odt, "mimetype");
    EXPECT_EQ(mimetype.data, QByteArray("application/vnd.oasis.opendocument.text"));
    EXPECT_EQ(mimetype.index, 0u);
    EXPECT_EQ(mimetype.method, ZIP_CM_STORE);
    QFile file(odt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(38 + 39).mid(38), QByteArray("application/vnd.oasis.opendocument.text"));

    const QByteArray manifest = zipEntry(odt, "META-INF/manifest.xml").data;
    for (const char *part : {"content.xml", "styles.xml"}) {
        EXPECT_TRUE(manifest.contains(QByteArray("manifest:full-path=\"") + part +
                                      "\" manifest:media-type=\"text/xml\""))
            << part;
        EXPECT_FALSE(zipEntry(odt, part).data.isEmpty()) << part;
    }
    EXPECT_TRUE(manifest.contains("manifest:full-path=\"/\" manifest:version=\"1.2\" "
                                  "manifest:media-type=\"application/vnd.oasis.opendocument.text\""));

    const QByteArray content = zipEntry(odt, "content.xml").data;
    const QList<QStringList> document = documentRows(content);
    const QList<QStringList> sheet = sheetRows(zipEntry(xlsx, "xl/worksheets/sheet1.xml").data);
    ASSERT_EQ(document.size(), 4);
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(document[0], sheet[0]); // the same headings
    EXPECT_EQ(document[0].size(), 13);
    // Same values in the same places; the date is a date in both.
    const QDate born(1980, 3, 12);
    const QString shortDate = QLocale::system().toString(born, QLocale::ShortFormat);
    for (int r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(document[r].size(), 13);
        for (int c = 0; c < 13; ++c) {
            const QString inSheet = sheet[r].value(c);
            if (c == 10 && r == 3) {
                EXPECT_EQ(inSheet.toLongLong(), QDate(1899, 12, 30).daysTo(born));
            } else if (c != 12) { // the sheet keeps line breaks as they are
                EXPECT_EQ(document[r][c], inSheet) << c;
            }
        }
    }
    EXPECT_EQ(document[3][0], QString::fromUtf8("Zé Órfão"));
    EXPECT_EQ(document[3][10], shortDate);
    EXPECT_TRUE(content.contains("office:value-type=\"date\" office:date-value=\"1980-03-12\""));
    EXPECT_EQ(document[2][10], QStringLiteral("29/2"));
    EXPECT_EQ(document[1][12], QStringLiteral("line one\nline two"));

    // One style per column, shared by its cells: no cell carries a style of its own.
    EXPECT_EQ(content.count("style:family=\"table-column\""), 13);
    EXPECT_FALSE(QRegularExpression(QStringLiteral("<table:table-cell[^>]*table:style-name"))
                     .match(QString::fromUtf8(content))
                     .hasMatch());
}

// Whether the XML is well-formed; the parser's complaint in *why when not.
bool wellFormed(const QByteArray &xml, QString *why)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        *why = reader.errorString() + QStringLiteral(" at line %1").arg(reader.lineNumber());
    return !reader.hasError();
}

TEST_F(ReportExportTest, ValuesXmlCannotCarryLeaveTheFilesWellFormedWithTheReplacementCharacter)
{
    // Bytes that are not UTF-8 and characters XML does not allow, as an older
    // or a foreign program may have stored them.
    struct Stored
    {
        const char *bytes;
        QString inXml;  // as the spreadsheet and the word processor read it back
        QString inText; // as the text file reads back
    };
    const QString bad(QChar(0xFFFD));
    const Stored stored[] = {
        {"N\xBA 5", QStringLiteral("N") + bad + QStringLiteral(" 5"), QStringLiteral("N") + bad + QStringLiteral(" 5")},
        {"a\xEF\xBF\xBF" "b", QStringLiteral("a") + bad + QStringLiteral("b"), QStringLiteral("a\uFFFFb")},
        {"c\x01" "d", QStringLiteral("c") + bad + QStringLiteral("d"), QStringLiteral("c\x01" "d")},
        {"\xED\xA0\x80 half", bad + bad + bad + QStringLiteral(" half"), bad + bad + bad + QStringLiteral(" half")},
        {"cut \xC3", QStringLiteral("cut ") + bad, QStringLiteral("cut ") + bad},
        {"\xF0\x9F\x99\x82 ok", QString::fromUtf8("\xF0\x9F\x99\x82 ok"), QString::fromUtf8("\xF0\x9F\x99\x82 ok")},
    };
    {
        Connection db(databasePath());
        db.execute("DELETE FROM TblLista;");
        sqlite3_stmt *insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "INSERT INTO TblLista (ID, Nome, Grupo, Telefone1) VALUES (?, ?, 0, ?)",
                                     -1, &insert, nullptr),
                  SQLITE_OK);
        int id = 1;
        for (const Stored &value : stored) {
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_text(insert, 2, QByteArray::number(id).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, value.bytes, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
            ++id;
        }
        sqlite3_finalize(insert);
    }
    for (const FormatCase &f : kFormats) {
        SCOPED_TRACE(f.name);
        const QString path = filePath(QStringLiteral("odd.") + QLatin1String(f.extension));
        ASSERT_TRUE(exportTo(path, f.format, "lista.rpt"));
        QList<QStringList> rows;
        if (f.format == ReportControl::Text) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder(bytes);
            EXPECT_FALSE(decoder.hasError()) << "the text file is not UTF-8";
            for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                rows.append(line.split(QLatin1Char('\t')));
        } else {
            const QByteArray xml = f.format == ReportControl::Spreadsheet
                                       ? zipEntry(path, "xl/worksheets/sheet1.xml").data
                                       : zipEntry(path, "content.xml").data;
            QString why;
            ASSERT_TRUE(wellFormed(xml, &why)) << why.toStdString();
            rows = f.format == ReportControl::Spreadsheet ? sheetRows(xml) : documentRows(xml);
        }
        ASSERT_EQ(rows.size(), 1 + int(std::size(stored)));
        for (size_t i = 0; i < std::size(stored); ++i) {
            SCOPED_TRACE(i);
            const Stored &value = stored[i];
            EXPECT_EQ(rows[int(i) + 1].value(1), f.format == ReportControl::Text ? value.inText : value.inXml);
        }
    }
}

// A spreadsheet cell holds 32,767 characters: a longer value is cut there,
// never between the two halves of a character that takes two (four bytes of
// UTF-8), and only what the cell keeps is decoded.
TEST_F(ReportExportTest, AValueLongerThanACellIsCutAtACharacterBoundary)
{
    const int cell = 32767;
    const QString smile = QString::fromUtf8("\xF0\x9F\x99\x82"); // two UTF-16 units
    const struct
    {
        const char *name;
        QString stored;
        QString inCell;
    } values[] = {
        {"a character across the cut", QString(cell - 1, u'a') + smile + QStringLiteral("b"),
         QString(cell - 1, u'a')},
        {"a character ending at the cut", QString(cell - 2, u'a') + smile + QStringLiteral("b"),
         QString(cell - 2, u'a') + smile},
        {"three-byte characters", QString(cell + 10, QChar(0x20AC)), QString(cell, QChar(0x20AC))},
        {"eight megabytes", QString(8 * 1024 * 1024, u'x'), QString(cell, u'x')},
        {"a cell's length", QString(cell, u'c'), QString(cell, u'c')},
    };
    {
        Connection db(databasePath());
        db.execute("DELETE FROM TblLista;");
        auto &insert = db.statement("INSERT INTO TblLista (ID, Nome, Grupo, Telefone1) VALUES (?, ?, 0, ?)");
        int id = 1;
        for (const auto &value : values) {
            insert.bindInt(1, id);
            insert.bindText(2, QString::number(id++));
            insert.bindText(3, value.stored);
            insert.execute();
        }
    }
    const QString path = filePath(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(exportTo(path, ReportControl::Spreadsheet, "lista.rpt"));
    const QList<QStringList> rows = sheetRows(zipEntry(path, "xl/worksheets/sheet1.xml").data);
    ASSERT_EQ(rows.size(), 1 + int(std::size(values)));
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i].name);
        EXPECT_EQ(rows[int(i) + 1].value(1), values[i].inCell);
    }
}

TEST_F(ReportExportTest, ALongListGoesOnInTablesOfAtMost65000RowsEachUnderTheHeading)
{
    constexpr int kContacts = 130001; // two full tables and a third
    fillWithNumberedPeople(kContacts);
    const QString odt = filePath(QStringLiteral("long.odt"));
    ASSERT_TRUE(exportTo(odt, ReportControl::WordProcessor, "lista.rpt"));

    // Each table: its heading row among the header rows, then its contacts.
    struct Table
    {
        int rows = 0;
        QStringList heading;
    };
    QList<Table> tables;
    QStringList names;
    QXmlStreamReader reader(zipEntry(odt, "content.xml").data);
    bool inHeader = false;
    int cell = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isStartElement() && name == QLatin1String("table")) {
            tables.append(Table());
        } else if (reader.isStartElement() && name == QLatin1String("table-header-rows")) {
            inHeader = true;
        } else if (reader.isEndElement() && name == QLatin1String("table-header-rows")) {
            inHeader = false;
        } else if (reader.isStartElement() && name == QLatin1String("table-row")) {
            ++tables.last().rows;
            cell = -1;
        } else if (reader.isStartElement() && name == QLatin1String("table-cell")) {
            ++cell;
        } else if (reader.isStartElement() && name == QLatin1String("p")) {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (inHeader)
                tables.last().heading << text;
            else if (cell == 0)
                names << text;
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    ASSERT_EQ(tables.size(), 3);
    for (const Table &table : tables) {
        EXPECT_LE(table.rows, 65000);
        EXPECT_EQ(table.heading, tables.first().heading);
    }
    EXPECT_EQ(tables.first().heading.size(), 7);
    // Together every contact, once, in order.
    ASSERT_EQ(names.size(), kContacts);
    for (int i = 0; i < kContacts; i += 9973)
        EXPECT_EQ(names[i], QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(names.last(), QStringLiteral("P%1").arg(kContacts - 1, 6, 10, QLatin1Char('0')));
}

// The rows of an OpenDocument file as an office program wrote them: dates as
// their values, and without the empty cells and rows it adds at the ends.
QList<QStringList> officeRows(const QByteArray &xml)
{
    QList<QStringList> rows = documentRows(xml, true);
    for (QStringList &row : rows) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// Each export file opened by the office program that reads its format: every
// value comes back as the export holds it, in order, at a list the program
// reads in seconds (the long lists are checked on the files' own XML).
TEST_F(ReportExportTest, TheOfficeProgramsReadEveryValueBackInOrder)
{
    if (!OfficeConversion::available())
        GTEST_SKIP() << "no office suite installed to read the files back";
    constexpr int kPeople = 300;
    const QString longNote = QString::fromUtf8("Observação à beira-mar, ").repeated(120) + QStringLiteral("fim.");
    {
        Connection db(databasePath());
        Transaction transaction(db);
        db.execute("DELETE FROM TblLista;");
        auto &insert = db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1, Telefone2, Email1, Dia, "
                                    "Mes, Ano, Morada, Obs) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kPeople; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            insert.bindText(1, QString::fromUtf8("Zé Órfão Nº") + n);
            insert.bindText(2, i % 3 == 0 ? QStringLiteral(" 21  555 ") + n : QStringLiteral("555") + n);
            insert.bindText(3, QStringLiteral("a <&> \"b\"\tc  "));
            insert.bindText(4, QStringLiteral("pessoa%1@exemplo.pt").arg(n));
            insert.bindText(5, i % 4 == 3 ? QString() : i % 4 == 1 ? QStringLiteral("29") : QStringLiteral("12"));
            insert.bindText(6, i % 4 == 3 ? QString() : i % 4 == 1 ? QStringLiteral("2") : QStringLiteral("3"));
            insert.bindText(7, i % 4 == 0 || i % 4 == 2 ? QStringLiteral("1980") : QString());
            insert.bindText(8, QString::fromUtf8("Rua da Saudade, 1\nLisboa \xF0\x9F\x99\x82"));
            insert.bindText(9, i % 50 == 0 ? longNote : QStringLiteral("nota ") + n);
            insert.execute();
        }
        transaction.commit();
    }
    const struct
    {
        const char *name;
        int format;
        QString file;
        const char *filter; // the office program's own flat file of the format
    } readers[] = {{"word processor", ReportControl::WordProcessor, filePath(QStringLiteral("read.odt")), "fodt"},
                   {"spreadsheet", ReportControl::Spreadsheet, filePath(QStringLiteral("read.xlsx")), "fods"}};
    for (const auto &r : readers)
        ASSERT_TRUE(exportTo(r.file, r.format, "memo.rpt")) << r.name;
    // What the export wrote, as the word-processor file's own XML holds it.
    const QList<QStringList> written = officeRows(zipEntry(readers[0].file, "content.xml").data);
    ASSERT_EQ(written.size(), 1 + kPeople);
    EXPECT_EQ(written[1][0], QString::fromUtf8("Zé Órfão Nº000"));
    EXPECT_EQ(written[1][1], QStringLiteral(" 21  555 000"));
    EXPECT_EQ(written[1][2], QStringLiteral("a <&> \"b\"\tc  "));
    EXPECT_EQ(written[1][10], QStringLiteral("1980-03-12"));
    EXPECT_EQ(written[2][10], QStringLiteral("29/2"));
    EXPECT_EQ(written[1][11], QString::fromUtf8("Rua da Saudade, 1\nLisboa \xF0\x9F\x99\x82"));
    EXPECT_EQ(written[1][12], longNote);

    // Both read at once, each converter with its own profile.
    std::vector<std::unique_ptr<OfficeConversion>> conversions;
    for (const auto &r : readers)
        conversions.push_back(std::make_unique<OfficeConversion>(r.file, QLatin1String(r.filter)));
    for (size_t i = 0; i < std::size(readers); ++i) {
        SCOPED_TRACE(readers[i].name);
        QString why;
        const QByteArray converted = conversions[i]->result(180000, &why);
        const QList<QStringList> read = officeRows(converted);
        ASSERT_EQ(read.size(), written.size()) << why.toStdString();
        int differing = 0;
        for (qsizetype row = 0; row < read.size() && differing < 5; ++row) {
            for (qsizetype column = 0; column < std::max(read[row].size(), written[row].size()); ++column) {
                QString value = read[row].value(column);
                // The word processor keeps a date cell as the text of the
                // date in its own form.
                if (const QDate date = QLocale::c().toDate(value, QStringLiteral("d MMM yyyy"));
                    readers[i].format == ReportControl::WordProcessor && date.isValid())
                    value = date.toString(Qt::ISODate);
                EXPECT_EQ(value.toStdString(), written[row].value(column).toStdString())
                    << "row " << row << ", column " << column;
                differing += value != written[row].value(column);
            }
        }
    }
}

// The names of a process group's running processes.
QStringList runningInGroup(pid_t group)
{
    QStringList names;
    for (const RunningProcess &process : runningProcesses()) {
        if (process.group == group)
            names << process.name;
    }
    return names;
}

// A conversion given up (by a test that fails, or a converter that hangs)
// ends every process the converter started, its converting child included.
TEST_F(ReportExportTest, AConversionGivenUpLeavesNoConverterRunning)
{
    if (!OfficeConversion::available())
        GTEST_SKIP() << "no office suite installed";
    fillWithNumberedPeople(60000); // far longer to read than the test waits
    const QString odt = filePath(QStringLiteral("long.odt"));
    ASSERT_TRUE(exportTo(odt, ReportControl::WordProcessor, "lista.rpt"));
    pid_t group = 0;
    {
        OfficeConversion conversion(odt, QStringLiteral("fodt"));
        group = conversion.group();
        ASSERT_GT(group, 0);
        // Given up while it reads the file, busy past noticing its wrapper end.
        ASSERT_TRUE(conversion.converting(120000));
        ASSERT_TRUE(runningInGroup(group).contains(QStringLiteral("soffice.bin")))
            << runningInGroup(group).join(' ').toStdString();
        QString why;
        EXPECT_TRUE(conversion.result(0, &why).isEmpty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return runningInGroup(group).isEmpty(); }, 30000))
        << runningInGroup(group).join(' ').toStdString();
}

// A row source that stops its writer (the run's Cancel, a termination
// signal) gets the failure back at once, and the writer leaves no file and
// no open file behind: the spreadsheet is given up rather than zipped, and
// the library's own temporary file of the rows written so far is closed.
TEST_F(ReportExportTest, AWriterStoppedByItsRowSourceLeavesNoFileNorOpenFile)
{
    struct Stopped
    {
    };
    using Writer = bool (*)(const QString &, const QStringList &, const ReportExport::NextRow &);
    const struct
    {
        const char *file;
        Writer write;
    } writers[] = {{"stopped.xlsx",
                    [](const QString &path, const QStringList &headings, const ReportExport::NextRow &next) {
                        return ReportExport::writeSpreadsheet(path, headings, next, {});
                    }},
                   {"stopped.odt",
                    [](const QString &path, const QStringList &headings, const ReportExport::NextRow &next) {
                        return ReportExport::writeWordProcessor(path, headings, next);
                    }}};
    const auto openFiles = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System).size();
    };
    constexpr int kRows = 20000;
    for (const auto &w : writers) {
        SCOPED_TRACE(w.file);
        const QString path = filePath(QLatin1String(w.file));
        const qsizetype before = openFiles();
        int asked = 0;
        const ReportExport::NextRow next = [&](ReportExport::Row &row) {
            if (++asked > kRows)
                throw Stopped();
            row.assign(3, ReportExport::Value{QByteArrayView("a value the sheet keeps"), QDate()});
            return true;
        };
        EXPECT_THROW(w.write(path, {QStringLiteral("Name"), QStringLiteral("A"), QStringLiteral("B")}, next),
                     Stopped);
        EXPECT_EQ(asked, kRows + 1);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(openFiles(), before);
    }
}

// The progress window of the run under way once it says that the file is
// being finished (the rows all written); null before.
ProgressWindow *finishingWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *progress = qobject_cast<ProgressWindow *>(w);
        if (progress && progress->isVisible() && progress->line() == QStringLiteral("Finishing the file..."))
            return progress;
    }
    return nullptr;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
  public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Finishing a spreadsheet (zipping it: seconds at a long list) keeps the
// progress window painted and saying so, and Esc or a click on Cancel there
// gives the file up at once (well before the writer would be done): neither
// it nor a temporary file is left, and the process that was writing it is gone.
TEST_F(ReportExportTest, CancelWhileTheSpreadsheetIsFinishedLeavesNoFile)
{
    ProgressWindow::setShowAfterMs(0);
    // The finishing of a long list, without the list.
    ReportExport::holdSpreadsheetFinishingForTest(120000);
    const QString out = filePath(QStringLiteral("finished.xlsx"));
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        std::unique_ptr<PaintCounter> painted;
        QList<RunningProcess> writers;
        bool cancelled = false;
        QElapsedTimer sinceCancel;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            ProgressWindow *progress = finishingWindow();
            if (!progress || cancelled)
                return;
            if (!painted) {
                // As a window uncovered asks to be painted again.
                painted = std::make_unique<PaintCounter>(progress);
                progress->update();
            }
            if (painted->paints == 0)
                return;
            // The copy of this process that writes the file.
            const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
            for (const RunningProcess &process : runningProcesses()) {
                if (process.parent == getpid() && process.name == self)
                    writers << process;
            }
            cancelled = true;
            sinceCancel.start();
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
        look.start(0);
        EXPECT_FALSE(exportTo(out, ReportControl::Spreadsheet, "lista.rpt"));
        look.stop();

        EXPECT_TRUE(cancelled) << "the window never said the file was being finished";
        // The writer is ended, not waited for: far sooner than its hold would end.
        EXPECT_LT(sinceCancel.elapsed(), 30000);
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(QDir(programDir()).entryList({QStringLiteral("*finished*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        ASSERT_EQ(writers.size(), 1);
        for (const RunningProcess &process : runningProcesses())
            EXPECT_NE(process.pid, writers.first().pid) << "the writer still runs";
    }
    ReportExport::holdSpreadsheetFinishingForTest(0);
    // Not cancelled, the file is written whole.
    ASSERT_TRUE(exportTo(out, ReportControl::Spreadsheet, "lista.rpt"));
    EXPECT_EQ(sheetRows(zipEntry(out, "xl/worksheets/sheet1.xml").data).size(), 1 + contacts.size());
}

const char kFinishingChildOut[] = "ZEMBRA_EXPORT_FINISHING_OUT";

// The child of the test below: a spreadsheet export run from the event loop,
// as the program runs it, held in its finishing phase until a signal comes.
TEST_F(ReportExportTest, FinishingChildExportsUntilASignal)
{
    const QString out = qEnvironmentVariable(kFinishingChildOut);
    if (out.isEmpty())
        GTEST_SKIP() << "started by the finishing signal test as its child";
    Program::endOnTerminationSignals();
    ProgressWindow::setShowAfterMs(0);
    ReportExport::holdSpreadsheetFinishingForTest(600000);
    bool said = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (said || !finishingWindow())
            return;
        said = true;
        std::printf("export-finishing\n");
        std::fflush(stdout);
    });
    look.start(10);
    QTimer::singleShot(0, [&] { EXPECT_FALSE(exportTo(out, ReportControl::Spreadsheet, "lista.rpt")); });
    EXPECT_EQ(QApplication::exec(), 0);
}

// A termination signal while a spreadsheet is being finished ends the
// program through its usual exit at once, leaving neither the file nor a
// temporary one; kill -9 leaves no target either, and takes the process
// that was writing the file with the program.
TEST(ReportExportSignal, ASignalWhileTheSpreadsheetIsFinishedEndsItWithoutTheFile)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
        const QString out = folder.filePath(QStringLiteral("out/list.xlsx"));
        QProcessEnvironment environment;
        environment.insert(QString::fromLatin1(kFinishingChildOut), out);
        environment.insert(QStringLiteral("TMPDIR"), folder.path()); // the child's book goes there too
        QProcess child;
        startChildTest(child, "ReportExportTest.FinishingChildExportsUntilASignal", environment);
        const QByteArray said = readUntil(child, "export-finishing");
        ASSERT_TRUE(said.contains("export-finishing")) << said.toStdString() << child.readAllStandardError().toStdString();
        const pid_t program = pid_t(child.processId());
        QList<RunningProcess> writers;
        for (const RunningProcess &process : runningProcesses()) {
            if (process.parent == program)
                writers << process;
        }
        ASSERT_EQ(writers.size(), 1);

        ASSERT_EQ(::kill(program, signal), 0);
        // A bound against a hang only.
        const bool ended = child.waitForFinished(30000);
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        if (!ended)
            child.kill();
        ASSERT_TRUE(ended) << output.toStdString();
        const auto writerRuns = [&] {
            for (const RunningProcess &process : runningProcesses()) {
                if (process.pid == writers.first().pid)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !writerRuns(); }, 30000));
        EXPECT_FALSE(QFileInfo::exists(out));
        if (signal == SIGTERM) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
            EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
            EXPECT_EQ(QDir(folder.filePath(QStringLiteral("out")))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList());
        }
    }
}

struct ModeCase
{
    mode_t umask;
    mode_t mode;
};

TEST_F(ReportExportTest, ExportedFilesGetTheModeTheUmaskGivesNewFiles)
{
    for (const ModeCase m : {ModeCase{022, 0644}, ModeCase{077, 0600}, ModeCase{002, 0664}}) {
        for (const FormatCase &f : kFormats) {
            SCOPED_TRACE(std::string(f.name) + " umask " + std::to_string(m.umask));
            const QString path = filePath(QStringLiteral("mode.") + QLatin1String(f.extension));
            const mode_t before = ::umask(m.umask);
            const bool written = exportTo(path, f.format, "lista.rpt");
            ::umask(before);
            ASSERT_TRUE(written);
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, m.mode);
            QFile::remove(path);
        }
    }
}

} // namespace
