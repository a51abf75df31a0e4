// The report control on books of 100,000 and 1,000,000 contacts
// (ZEMBRA_BENCH_CONTACTS names one other size), with the selections the print
// and export windows send (every group they list, one group): the card list
// exported to .xlsx, .txt and .odt, each next to the least the same work takes
// (the same rows read on a bare connection with the best plan and the same
// bytes written with the library alone or a plain file, checked equal to the
// program's), with the peak memory of each export; and the preview of the card
// list and the phone list up to its first page shown, each next to one page
// laid out by hand, and the same for a selection of no row (the fixed cost of
// the preview window beside that of a bare one). The program and its limits
// run in random turns. Save as PDF of the phone list and the cards, next to a
// floor that paints the same pages on a plain PDF writer, and the preview's
// page count of the cards, at up to 100,000 contacts.

#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportPaintDevice.h"
#include "platform/gui/report/ReportPreview.h"
#include "platform/gui/report/ReportRun.h"
#include "platform/gui/report/ReportTemplate.h"
#include "shell/core/SharedState.h"
#include "support/Limits.h"
#include "support/Seed.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextItem>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

constexpr int kRepetitions = 5;

// The book sizes: 100,000 and 1,000,000 contacts, or the one ZEMBRA_BENCH_CONTACTS names.
std::vector<int> bookSizes()
{
    bool ok = false;
    const int contacts = qEnvironmentVariableIntValue("ZEMBRA_BENCH_CONTACTS", &ok);
    return ok && contacts > 0 ? std::vector<int>{contacts} : std::vector<int>{100000, 1000000};
}

struct Book
{
    explicit Book(int contacts) { database = makeSeededProgramFolder(folder.path(), contacts, 20, 42); }
    QTemporaryDir folder;
    QString database;
    QList<qint64> groups; // every group, as the list windows offer them
};

std::map<int, std::unique_ptr<Book>> g_books;

Book &book(int contacts)
{
    auto &made = g_books[contacts];
    if (!made) {
        made = std::make_unique<Book>(contacts);
        state().IdiomaActual = QStringLiteral("InglesUK"); // headings in a language, on both sides
        sqlite3 *db = openBare(made->database);
        sqlite3_stmt *ids = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID FROM TblGrupos ORDER BY ID", -1, &ids, nullptr);
        while (sqlite3_step(ids) == SQLITE_ROW)
            made->groups << sqlite3_column_int64(ids, 0);
        sqlite3_finalize(ids);
        closeBare(db);
    }
    return *made;
}

// The selections the print and export windows send: every group they list,
// one group; and for the previews an empty list of groups, whose page shows
// no row: what the window costs whatever the rows. The limits read the same
// rows with the best plan written by hand.
enum Selection { AllGroups = 0, OneGroup = 1, NoRows = 2 };

QString formula(const Book &b, int selection)
{
    QStringList ids;
    for (const qint64 id : b.groups)
        ids << QString::number(id);
    switch (selection) {
    case AllGroups:
        return QStringLiteral("{TblLista.Grupo} IN [") + ids.join(QStringLiteral(", ")) + u']';
    case OneGroup:
        return QStringLiteral("{TblLista.Grupo}=") + ids.value(0);
    default:
        return QStringLiteral("{TblLista.Grupo} IN []");
    }
}

QByteArray where(const Book &b, int selection)
{
    QByteArrayList ids;
    for (const qint64 id : b.groups)
        ids << QByteArray::number(id);
    switch (selection) {
    case AllGroups: // the name index walked, the group list checked on its entries
        return " WHERE +Grupo IN (" + ids.join(", ") + ")";
    case OneGroup:
        return " WHERE Grupo = " + ids.value(0);
    default:
        return " WHERE 0";
    }
}

QString templatePath(const char *name)
{
    return QStringLiteral(ZEMBRA_PROGRAM_DIR "/") + QLatin1String(name);
}

// The peak resident memory since the last reset, in megabytes.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

const char *extensionOf(int format)
{
    return format == ReportControl::Spreadsheet ? "xlsx" : format == ReportControl::Text ? "txt" : "odt";
}

// A template run over a book's selection, in name order.
void setUp(ReportControl &report, const Book &b, const char *templateName, int selection)
{
    report.ReportFileName = templatePath(templateName);
    report.DataSource = b.database;
    report.DataFiles0 = b.database;
    report.SelectionFormula = formula(b, selection);
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
}

// The program's export of the card list with a window's selection.
bool exportCards(const Book &b, int selection, int format, const QString &path, QString *error)
{
    ReportControl::setTestOutput([path] { return path; });
    ReportControl report;
    setUp(report, b, "memo.rpt", selection);
    report.Destination = ReportControl::ToFile;
    report.PrintFileType = format;
    const bool done = report.run();
    ReportControl::setTestOutput(nullptr);
    if (!done)
        *error = report.lastError();
    return done;
}

void runExport(benchmark::State &bench, int format)
{
    const Book &b = book(int(bench.range(0)));
    const int selection = int(bench.range(1));
    const QString path = b.folder.filePath(QStringLiteral("export.") + QLatin1String(extensionOf(format)));
    double peak = 0;
    for (auto _ : bench) {
        resetPeakMemory();
        QString error;
        if (!exportCards(b, selection, format, path, &error))
            bench.SkipWithError(error.toStdString().c_str());
        peak = std::max(peak, peakMegabytes());
    }
    bench.counters["peak_MB"] = peak;
    bench.counters["file_MB"] = QFile(path).size() / 1048576.0;
}

// The card list's columns, read as the export reads them, in name order.
QByteArray rowsSql(const Book &b, int selection)
{
    return "SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Email1, "
           "Email2, Website, Dia, Mes, Ano, Morada, Obs FROM TblLista" +
           where(b, selection) + " ORDER BY Nome COLLATE NOCASE_UNICODE, ID";
}
constexpr int kTextColumns = 10; // before the birthday's three

QByteArray column(sqlite3_stmt *rows, int i)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(rows, i)),
                      sqlite3_column_bytes(rows, i));
}

// The card list's headings in the interface language, read from the book:
// interface texts by id, two fixed captions.
QList<QByteArray> headings(sqlite3 *db)
{
    const struct
    {
        int id;
        const char *fixed;
    } columns[] = {{27, nullptr}, {28, nullptr}, {29, nullptr},   {0, "Fax"},      {30, nullptr},
                   {31, nullptr}, {32, nullptr}, {0, "E-mail 1"}, {0, "E-mail 2"}, {34, nullptr},
                   {38, nullptr}, {36, nullptr}, {37, nullptr}};
    QList<QByteArray> out;
    sqlite3_stmt *text = nullptr;
    sqlite3_prepare_v2(db, "SELECT InglesUK FROM TblIdiomas WHERE ID = ?", -1, &text, nullptr);
    for (const auto &c : columns) {
        if (c.fixed) {
            out << c.fixed;
            continue;
        }
        sqlite3_bind_int(text, 1, c.id);
        out << (sqlite3_step(text) == SQLITE_ROW ? column(text, 0) : QByteArray());
        sqlite3_reset(text);
    }
    sqlite3_finalize(text);
    return out;
}

// The limit's file must hold what the program's holds (the part of a zip
// file that is not dated): checked once for each format, selection and size.
void checkSameBytes(benchmark::State &bench, int format, const QString &limitPath, const char *entry)
{
    static std::set<std::tuple<int, int64_t, int64_t, std::string>> checked;
    if (!checked.insert({format, bench.range(0), bench.range(1), entry ? entry : ""}).second)
        return;
    const Book &b = book(int(bench.range(0)));
    const QString programPath =
        b.folder.filePath(QStringLiteral("check.") + QLatin1String(extensionOf(format)));
    QString error;
    if (!exportCards(b, int(bench.range(1)), format, programPath, &error)) {
        bench.SkipWithError(error.toStdString().c_str());
        return;
    }
    const auto read = [entry](const QString &path) {
        QByteArray data;
        if (!entry) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                data = file.readAll();
            return data;
        }
        zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
        zip_stat_t stat;
        if (zip && zip_stat(zip, entry, 0, &stat) == 0) {
            data.resize(qsizetype(stat.size));
            zip_file_t *file = zip_fopen_index(zip, stat.index, 0);
            zip_fread(file, data.data(), stat.size);
            zip_fclose(file);
        }
        if (zip)
            zip_close(zip);
        return data;
    };
    const QByteArray program = read(programPath);
    const QByteArray limit = read(limitPath);
    QFile::remove(programPath);
    if (program.isEmpty() || program != limit)
        bench.SkipWithError("the limit does not write the program's bytes");
}

void BM_Export_xlsx(benchmark::State &bench)
{
    runExport(bench, ReportControl::Spreadsheet);
}

void BM_Export_xlsx_limit(benchmark::State &bench)
{
    const Book &b = book(int(bench.range(0)));
    const QByteArray sql = rowsSql(b, int(bench.range(1)));
    const QString limitPath = b.folder.filePath(QStringLiteral("limit.xlsx"));
    const QByteArray path = QFile::encodeName(limitPath);
    for (auto _ : bench) {
        sqlite3 *db = openBare(b.database);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format *bold = workbook_add_format(workbook);
        format_set_bold(bold);
        lxw_format *date = workbook_add_format(workbook);
        format_set_num_format_index(date, 14);
        worksheet_set_column(sheet, 0, 0, 32, nullptr);
        worksheet_set_column(sheet, 1, 12, 18, nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        const QList<QByteArray> heads = headings(db);
        for (int c = 0; c < 13; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c].constData(), bold);
        lxw_row_t r = 1;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < kTextColumns; ++c) {
                if (sqlite3_column_bytes(rows, c) > 0)
                    worksheet_write_string(sheet, r, lxw_col_t(c), column(rows, c).constData(), nullptr);
            }
            const QDate birthday(sqlite3_column_int(rows, 12), sqlite3_column_int(rows, 11),
                                 sqlite3_column_int(rows, 10));
            if (sqlite3_column_bytes(rows, 12) > 0 && birthday.isValid()) {
                lxw_datetime when{birthday.year(), birthday.month(), birthday.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, 10, &when, date);
            } else {
                QByteArray typed;
                for (int c = 10; c < 13; ++c) {
                    if (sqlite3_column_bytes(rows, c) == 0)
                        continue;
                    if (!typed.isEmpty())
                        typed += '/';
                    typed += column(rows, c);
                }
                if (!typed.isEmpty())
                    worksheet_write_string(sheet, r, 10, typed.constData(), nullptr);
            }
            for (int c = 13; c < 15; ++c) {
                if (sqlite3_column_bytes(rows, c) > 0)
                    worksheet_write_string(sheet, r, lxw_col_t(c - 2), column(rows, c).constData(), nullptr);
            }
            ++r;
        }
        sqlite3_finalize(rows);
        closeBare(db);
        workbook_close(workbook);
    }
    checkSameBytes(bench, ReportControl::Spreadsheet, limitPath, "xl/worksheets/sheet1.xml");
}

void BM_Export_txt(benchmark::State &bench)
{
    runExport(bench, ReportControl::Text);
}

// The birthday columns (day, month, year) of a card-list row as the exports
// give them: a date when the three make one, else the parts typed, by '/'.
struct Birthday
{
    QDate date;
    QByteArray typed;
};

Birthday birthday(sqlite3_stmt *rows)
{
    Birthday out;
    out.date =
        QDate(sqlite3_column_int(rows, 12), sqlite3_column_int(rows, 11), sqlite3_column_int(rows, 10));
    if (sqlite3_column_bytes(rows, 12) > 0 && out.date.isValid())
        return out;
    out.date = QDate();
    for (int c = 10; c < 13; ++c) {
        if (sqlite3_column_bytes(rows, c) == 0)
            continue;
        if (!out.typed.isEmpty())
            out.typed += '/';
        out.typed += column(rows, c);
    }
    return out;
}

// The card list's value columns in export order: 10 texts, the birthday, 2 texts.
constexpr int kExportColumns = 13;
int sourceColumn(int exported)
{
    return exported < kTextColumns ? exported : exported + 2;
}

void appendTextValue(QByteArray &line, const char *text, int size)
{
    bool quote = false;
    for (int i = 0; i < size && !quote; ++i)
        quote = text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '"';
    if (!quote) {
        line.append(text, size);
        return;
    }
    line += '"';
    for (int i = 0; i < size; ++i) {
        if (text[i] == '"')
            line += '"';
        line += text[i];
    }
    line += '"';
}

void BM_Export_txt_limit(benchmark::State &bench)
{
    const Book &b = book(int(bench.range(0)));
    const QByteArray sql = rowsSql(b, int(bench.range(1)));
    const QString path = b.folder.filePath(QStringLiteral("limit.txt"));
    for (auto _ : bench) {
        sqlite3 *db = openBare(b.database);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr);
        const QLocale locale =
            QLocale::system(); // dates in the reader's short form, as the program writes them
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray text;
        const QList<QByteArray> heads = headings(db);
        for (int c = 0; c < kExportColumns; ++c) {
            if (c > 0)
                text += '\t';
            appendTextValue(text, heads[c].constData(), int(heads[c].size()));
        }
        text += '\n';
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < kExportColumns; ++c) {
                if (c > 0)
                    text += '\t';
                if (c == kTextColumns) {
                    const Birthday born = birthday(rows);
                    const QByteArray shown = born.date.isValid()
                                                 ? locale.toString(born.date, QLocale::ShortFormat).toUtf8()
                                                 : born.typed;
                    appendTextValue(text, shown.constData(), int(shown.size()));
                    continue;
                }
                const int s = sourceColumn(c);
                appendTextValue(text, reinterpret_cast<const char *>(sqlite3_column_text(rows, s)),
                                sqlite3_column_bytes(rows, s));
            }
            text += '\n';
            if (text.size() >= 65536) {
                file.write(text);
                text.clear();
            }
        }
        file.write(text);
        file.close();
        sqlite3_finalize(rows);
        closeBare(db);
    }
    checkSameBytes(bench, ReportControl::Text, path, nullptr);
}

void BM_Export_odt(benchmark::State &bench)
{
    runExport(bench, ReportControl::WordProcessor);
}
// Paragraph text by the OpenDocument rules for blanks: a blank that a reader
// would fold or drop becomes a counted space.
void appendParagraph(QByteArray &xml, const char *text, int size)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    int i = 0;
    while (i < size) {
        int plain = i;
        while (plain<size &&static_cast<unsigned char>(text[plain])> ' ' && text[plain] != '&' &&
               text[plain] != '<' && text[plain] != '>')
            ++plain;
        xml.append(text + i, plain - i);
        i = plain;
        if (i == size)
            break;
        const char c = text[i];
        if (c == ' ') {
            int end = i;
            while (end < size && text[end] == ' ')
                ++end;
            int count = end - i;
            if (i > 0 && !blank(text[i - 1]) && end < size && !blank(text[end])) {
                xml += ' ';
                --count;
            }
            if (count == 1)
                xml += "<text:s/>";
            else if (count > 1)
                xml += "<text:s text:c=\"" + QByteArray::number(count) + "\"/>";
            i = end;
            continue;
        }
        if (c == '&')
            xml += "&amp;";
        else if (c == '<')
            xml += "&lt;";
        else if (c == '>')
            xml += "&gt;";
        else if (c == '\t')
            xml += "<text:tab/>";
        else if (c == '\n' || (c == '\r' && (i + 1 == size || text[i + 1] != '\n')))
            xml += "<text:line-break/>";
        ++i;
    }
}

// The rows as content.xml, made as the zip library reads it: a table of at
// most 65,000 rows under its heading row, then the next.
struct BareContent
{
    sqlite3_stmt *rows;
    QLocale locale;
    QByteArray tableHead;
    QByteArray xml;
    qsizetype at = 0;
    int tables = 0;
    int tableRows = 0;
    bool ended = false;

    void startTable()
    {
        xml += "<table:table table:name=\"Table" + QByteArray::number(++tables) +
               "\" table:style-name=\"Table\">";
        xml += tableHead;
        tableRows = 1;
    }

    void addRow()
    {
        if (sqlite3_step(rows) != SQLITE_ROW) {
            xml += "</table:table></office:text></office:body></office:document-content>\n";
            ended = true;
            return;
        }
        if (tableRows == 65000) {
            xml += "</table:table>";
            startTable();
        }
        ++tableRows;
        xml += "<table:table-row>";
        for (int c = 0; c < kExportColumns; ++c) {
            QByteArray typed;
            const char *text = nullptr;
            int size = 0;
            if (c == kTextColumns) {
                const Birthday born = birthday(rows);
                if (born.date.isValid()) {
                    xml += "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
                           born.date.toString(Qt::ISODate).toLatin1() + "\"><text:p>";
                    const QByteArray shown = locale.toString(born.date, QLocale::ShortFormat).toUtf8();
                    appendParagraph(xml, shown.constData(), int(shown.size()));
                    xml += "</text:p></table:table-cell>";
                    continue;
                }
                typed = born.typed;
                text = typed.constData();
                size = int(typed.size());
            } else {
                text = reinterpret_cast<const char *>(sqlite3_column_text(rows, sourceColumn(c)));
                size = sqlite3_column_bytes(rows, sourceColumn(c));
            }
            if (size == 0) {
                xml += "<table:table-cell/>";
                continue;
            }
            xml += "<table:table-cell office:value-type=\"string\"><text:p>";
            appendParagraph(xml, text, size);
            xml += "</text:p></table:table-cell>";
        }
        xml += "</table:table-row>";
    }

    static zip_int64_t source(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto &content = *static_cast<BareContent *>(state);
        switch (command) {
        case ZIP_SOURCE_READ: {
            content.xml.remove(0, content.at);
            content.at = 0;
            while (!content.ended && zip_uint64_t(content.xml.size()) < length)
                content.addRow();
            const qsizetype count = qsizetype(std::min<zip_uint64_t>(length, content.xml.size()));
            memcpy(data, content.xml.constData(), size_t(count));
            content.at = count;
            return count;
        }
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->mtime = time(nullptr);
            stat->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return 0;
        }
    }
};

#define ODF_NAMESPACES                                                                                       \
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""                                     \
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""                                       \
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""                                         \
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""                                       \
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""                              \
    " office:version=\"1.2\""

void BM_Export_odt_limit(benchmark::State &bench)
{
    static const char mimetype[] = "application/vnd.oasis.opendocument.text";
    static const char manifest[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
        "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/><manifest:file-entry "
        "manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>\n";
    static const char styles[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles" ODF_NAMESPACES
        "><office:styles><style:default-style style:family=\"paragraph\">"
        "<style:text-properties fo:font-size=\"9pt\"/></style:default-style>"
        "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
        "<style:style style:name=\"Header_20_row\" style:display-name=\"Header row\" "
        "style:family=\"paragraph\""
        " style:parent-style-name=\"Standard\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "</office:styles><office:automatic-styles><style:page-layout style:name=\"Page\">"
        "<style:page-layout-properties fo:page-width=\"29.7cm\" fo:page-height=\"21cm\""
        " style:print-orientation=\"landscape\" fo:margin-top=\"1.2cm\" fo:margin-bottom=\"1.2cm\""
        " fo:margin-left=\"1.2cm\" fo:margin-right=\"1.2cm\"/></style:page-layout></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"Page\"/>"
        "</office:master-styles></office:document-styles>\n";
    const Book &b = book(int(bench.range(0)));
    const QByteArray sql = rowsSql(b, int(bench.range(1)));
    const QString limitPath = b.folder.filePath(QStringLiteral("limit.odt"));
    const QByteArray path = QFile::encodeName(limitPath);
    double peak = 0;
    for (auto _ : bench) {
        resetPeakMemory();
        sqlite3 *db = openBare(b.database);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr);
        BareContent content{rows, QLocale::system(), {}, {}, 0, 0, 0, false};
        content.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content" ODF_NAMESPACES
                      "><office:automatic-styles><style:style style:name=\"Table\" style:family=\"table\">"
                      "<style:table-properties style:width=\"27.3cm\" table:align=\"left\"/></style:style>"
                      "<style:style style:name=\"Cell\" style:family=\"table-cell\">"
                      "<style:table-cell-properties fo:padding=\"0.05cm\" fo:border=\"0.5pt solid #b0b8c0\"/>"
                      "</style:style>";
        const double unit = 27.3 / (32 + 18 * 12.0);
        for (int c = 0; c < kExportColumns; ++c) {
            content.xml +=
                "<style:style style:name=\"Column" + QByteArray::number(c + 1) +
                "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                QByteArray::number((c == 0 ? 32 : 18) * unit, 'f', 3) + "cm\"/></style:style>";
            content.tableHead += "<table:table-column table:style-name=\"Column" + QByteArray::number(c + 1) +
                                 "\" table:default-cell-style-name=\"Cell\"/>";
        }
        content.xml += "</office:automatic-styles><office:body><office:text>";
        content.tableHead += "<table:table-header-rows><table:table-row>";
        for (const QByteArray &heading : headings(db)) {
            content.tableHead +=
                "<table:table-cell office:value-type=\"string\"><text:p text:style-name=\"Header_20_row\">";
            appendParagraph(content.tableHead, heading.constData(), int(heading.size()));
            content.tableHead += "</text:p></table:table-cell>";
        }
        content.tableHead += "</table:table-row></table:table-header-rows>";
        content.startTable();
        zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        const zip_int64_t type =
            zip_file_add(zip, "mimetype", zip_source_buffer(zip, mimetype, sizeof mimetype - 1, 0), 0);
        zip_set_file_compression(zip, zip_uint64_t(type), ZIP_CM_STORE, 0);
        zip_file_add(zip, "META-INF/manifest.xml", zip_source_buffer(zip, manifest, sizeof manifest - 1, 0),
                     0);
        zip_file_add(zip, "styles.xml", zip_source_buffer(zip, styles, sizeof styles - 1, 0), 0);
        const zip_int64_t body =
            zip_file_add(zip, "content.xml", zip_source_function(zip, &BareContent::source, &content), 0);
        zip_set_file_compression(zip, zip_uint64_t(body), ZIP_CM_DEFLATE, 1);
        if (zip_close(zip) != 0) {
            zip_discard(zip);
            bench.SkipWithError("the zip library failed");
        }
        sqlite3_finalize(rows);
        closeBare(db);
        peak = std::max(peak, peakMegabytes());
    }
    bench.counters["peak_MB"] = peak;
    bench.counters["file_MB"] = QFile(limitPath).size() / 1048576.0;
    checkSameBytes(bench, ReportControl::WordProcessor, limitPath, "content.xml");
    if (!bench.error_occurred())
        checkSameBytes(bench, ReportControl::WordProcessor, limitPath, "styles.xml");
}

// The preview: from the run to the window showing its first page painted,
// next to the least one page of the same template takes: the same first rows
// read on a bare connection into one text document of the page's width, with
// the template's markup written out here, painted by a bare window of the
// preview's size at the same zoom.

// Counts the paint events of the widgets of one name.
class PaintCounter : public QObject
{
  public:
    explicit PaintCounter(const char *name) : m_name(name) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String(m_name))
            ++count;
        return false;
    }

  private:
    const char *m_name;
};

// Paints a window just shown at once (into an image, as the window system
// is not asked), without running the event loop: no timer of the program
// runs meanwhile.
void paintNow(QWidget *window)
{
    QCoreApplication::sendPostedEvents();
    window->grab();
}

// The preview window's size, from its constructor.
constexpr QSize kWindowSize(900, 700);

// The preview window shown by the last run, if any.
ReportPreview *shownPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible())
            return p;
    }
    return nullptr;
}

// The rows on the first page of the program's preview of a template with a
// selection, found once by a run of the preview outside any timing.
qint64 firstPageRows(const char *templateName, const Book &b, int selection)
{
    static std::map<std::string, qint64> found;
    const std::string key =
        std::string(templateName) + '/' + b.database.toStdString() + '/' + std::to_string(selection);
    if (const auto it = found.find(key); it != found.end())
        return it->second;
    ReportControl report;
    report.ReportFileName = templatePath(templateName);
    report.DataSource = b.database;
    report.SelectionFormula = formula(b, selection);
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    report.Destination = ReportControl::ToWindow;
    qint64 rows = 0;
    if (report.run()) {
        if (ReportPreview *preview = shownPreview()) {
            while (preview->pagesFound() < 2 && !preview->pageCountKnown())
                QApplication::processEvents();
            rows = preview->pagesFound() > 1 ? preview->pageStart(2).row : 0;
            preview->close();
            QApplication::processEvents();
        }
    }
    return found[key] = rows;
}

void runPreview(benchmark::State &bench, const char *templateName)
{
    const Book &b = book(int(bench.range(0)));
    const int selection = int(bench.range(1));
    ReportControl report;
    setUp(report, b, templateName, selection);
    report.Destination = ReportControl::ToWindow;
    report.WindowTitle = QStringLiteral("Preview");
    for (auto _ : bench) {
        PaintCounter painted("preview");
        if (!report.run())
            bench.SkipWithError(report.lastError().toStdString().c_str());
        ReportPreview *preview = shownPreview();
        // Shown: laid out and the page painted on the window, before the page count goes on.
        if (preview)
            paintNow(preview);
        bench.PauseTiming();
        if (!preview || painted.count == 0) {
            bench.SkipWithError("no preview painted");
            break;
        }
        preview->close();
        QApplication::processEvents();
        bench.ResumeTiming();
    }
    bench.counters["rows"] = double(firstPageRows(templateName, b, selection));
}

void BM_Preview_cards_firstPage(benchmark::State &bench)
{
    runPreview(bench, "memo.rpt");
}

void BM_Preview_phoneList_firstPage(benchmark::State &bench)
{
    runPreview(bench, "lista.rpt");
}

// One page by hand, as the template draws it: the heading row, each row's
// block with the template's styling, and the page number at the foot; the
// first rows' values read on a bare connection and set, escaped, into one
// text document of the page's width.
struct BarePage
{
    const char *columns; // the SELECT's columns; the rows are of the run's selection in name order
    QPageLayout layout;
    double fontPoints;
    QString (*html)(sqlite3_stmt *rows, int count);
};

QString escapedColumn(sqlite3_stmt *rows, int i)
{
    return QString::fromUtf8(column(rows, i)).toHtmlEscaped();
}

QString phoneListHtml(sqlite3_stmt *rows, int count)
{
    QString html = QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-bottom: "
        "2px;\"><tr bgcolor=\"#dde6ef\" style=\"font-weight: bold;\"><td width=\"25%\">Name</td>");
    for (const char *heading : {"Telephone 1", "Telephone 2", "Fax", "Mobile 1", "Mobile 2", "Mobile 3"})
        html += QStringLiteral("<td width=\"12.5%\">%1</td>").arg(QLatin1String(heading));
    html += QStringLiteral("</tr></table>");
    for (int r = 0; r < count && sqlite3_step(rows) == SQLITE_ROW; ++r) {
        html += QStringLiteral(
                    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-bottom: 1px "
                    "solid #d0d0d0;\"><tr><td width=\"25%\"><b>") +
                escapedColumn(rows, 0) + QStringLiteral("</b></td>");
        for (int c = 1; c < 7; ++c)
            html += QStringLiteral("<td width=\"12.5%\">") + escapedColumn(rows, c) + QStringLiteral("</td>");
        html += QStringLiteral("</tr></table>");
    }
    return html;
}

QString cardsHtml(sqlite3_stmt *rows, int count)
{
    static const char *const headings[] = {"Telephone 1", "Telephone 2", "Fax",      "Mobile 1", "Mobile 2",
                                           "Mobile 3",    "E-mail 1",    "E-mail 2", "Web site"};
    static const char *const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    const auto line = [](const char *heading, const QString &value) {
        return QStringLiteral("<tr><td width=\"28%\" style=\"color: #40505f;\">%1</td><td>")
                   .arg(QLatin1String(heading)) +
               value + QStringLiteral("</td></tr>");
    };
    QString html;
    for (int r = 0; r < count && sqlite3_step(rows) == SQLITE_ROW; ++r) {
        html += QStringLiteral(
                    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-bottom: 10px; "
                    "border-style: solid; border-color: #b0b8c0;\" border=\"0.5\"><tr><td colspan=\"2\" "
                    "bgcolor=\"#e4ecf4\"><span style=\"font-size: 12pt; font-weight: bold;\">") +
                escapedColumn(rows, 0) + QStringLiteral("</span></td></tr>");
        if (sqlite3_column_bytes(rows, 13) > 0)
            html += QStringLiteral("<tr><td colspan=\"2\">") + escapedColumn(rows, 13) +
                    QStringLiteral("</td></tr>");
        for (int c = 1; c < 10; ++c) {
            if (sqlite3_column_bytes(rows, c) > 0)
                html += line(headings[c - 1], escapedColumn(rows, c));
        }
        if (sqlite3_column_bytes(rows, 10) + sqlite3_column_bytes(rows, 11) + sqlite3_column_bytes(rows, 12) >
            0) {
            const int month = sqlite3_column_int(rows, 11);
            html += line("Birthday", escapedColumn(rows, 10) + QLatin1Char(' ') +
                                         (month >= 1 && month <= 12 ? QLatin1String(months[month - 1])
                                                                    : QLatin1String()) +
                                         QLatin1Char(' ') + escapedColumn(rows, 12));
        }
        if (sqlite3_column_bytes(rows, 14) > 0)
            html += QStringLiteral("<tr><td colspan=\"2\" style=\"font-style: italic;\">") +
                    escapedColumn(rows, 14) + QStringLiteral("</td></tr>");
        html += QStringLiteral("</table>");
    }
    return html;
}

// A bare window showing a page: grey around white paper at the window's
// width, the document on it and the page number at its foot.
class BarePageWindow : public QWidget
{
  public:
    BarePageWindow(QTextDocument &doc, const QPageLayout &layout, double fontPoints)
        : m_doc(doc), m_paper(layout.fullRect(QPageLayout::Point).size() * (96.0 / 72.0)),
          m_printable(layout.paintRect(QPageLayout::Point).topLeft() * (96.0 / 72.0),
                      layout.paintRect(QPageLayout::Point).size() * (96.0 / 72.0)),
          m_footFont(doc.defaultFont())
    {
        setObjectName(QStringLiteral("barePage"));
        m_footFont.setPointSizeF(fontPoints * 0.8);
        resize(kWindowSize);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(rect(), Qt::darkGray);
        const qreal zoom = (width() - 24) / m_paper.width();
        painter.fillRect(QRectF(QPointF(12, 12), m_paper * zoom), Qt::white);
        painter.translate(QPointF(12, 12) + m_printable.topLeft() * zoom);
        painter.scale(zoom, zoom);
        m_doc.drawContents(&painter, QRectF(QPointF(0, 0), m_printable.size()));
        painter.setFont(m_footFont);
        painter.setPen(QColor(0x70, 0x70, 0x70));
        painter.drawText(QRectF(QPointF(0, 0), m_printable.size()), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("1"));
    }

  private:
    QTextDocument &m_doc;
    QSizeF m_paper;
    QRectF m_printable;
    QFont m_footFont;
};

void runPreviewLimit(benchmark::State &bench, const char *templateName, const BarePage &page)
{
    const Book &b = book(int(bench.range(0)));
    const int count = int(firstPageRows(templateName, b, int(bench.range(1))));
    const QByteArray sql = QByteArray("SELECT ") + page.columns + " FROM TblLista" +
                           where(b, int(bench.range(1))) +
                           " ORDER BY Nome COLLATE NOCASE_UNICODE, ID LIMIT ?";
    for (auto _ : bench) {
        PaintCounter painted("barePage");
        sqlite3 *db = openBare(b.database);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr);
        sqlite3_bind_int(rows, 1, count);
        QTextDocument doc;
        QFont font = doc.defaultFont();
        font.setPointSizeF(page.fontPoints);
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setTextWidth(page.layout.paintRect(QPageLayout::Point).width() * (96.0 / 72.0));
        doc.setHtml(page.html(rows, count));
        sqlite3_finalize(rows);
        closeBare(db);
        auto *window = new BarePageWindow(doc, page.layout, page.fontPoints);
        window->show();
        paintNow(window);
        bench.PauseTiming();
        if (painted.count == 0) {
            bench.SkipWithError("bare page not painted");
            break;
        }
        delete window;
        QApplication::processEvents();
        bench.ResumeTiming();
    }
    bench.counters["rows"] = count;
}

void BM_Preview_cards_firstPage_limit(benchmark::State &bench)
{
    const BarePage page{"Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Email1, "
                        "Email2, Website, Dia, Mes, Ano, Morada, Obs",
                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter),
                        10, cardsHtml};
    runPreviewLimit(bench, "memo.rpt", page);
}

void BM_Preview_phoneList_firstPage_limit(benchmark::State &bench)
{
    const BarePage page{"Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3",
                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                    QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter),
                        9, phoneListHtml};
    runPreviewLimit(bench, "lista.rpt", page);
}

// Save as PDF, as the print window's Save as PDF runs it (the report control's
// run to a PDF file: ReportRun::savePdf), of the phone list and the cards of
// every group, next to a floor: a QPdfWriter of the same resolution and page
// layout that paints the same text runs (text, font, pen, baseline) and the
// same rules and fills at the same places, page by page. The floor's pages
// are taken from the program's own layout, painted once outside the timing
// onto a device that records what reaches its paint engine. The floor leaves
// out everything that is not painting: reading the rows, filling the
// template's places, laying the blocks out, measuring and breaking pages, the
// temporary file and its rename. It still shapes each run (drawText), as
// painting a text needs. Its PDF is checked (outside the timing) to hold the
// program's words, through pdftotext.

// What one page asks of a paint engine, kept for painting it again.
class PageRecorder : public QPaintEngine
{
  public:
    struct State
    {
        QTransform transform;
        QPen pen;
        QBrush brush;
        QFont font; // as the text item gives it
    };
    struct Op
    {
        enum Kind { Text, Rect, Line, Path } kind;
        int state;
        QPointF at;        // Text: baseline start
        QRectF rect;       // Rect
        QLineF line;       // Line
        QString text;      // Text
        QPainterPath path; // Path
    };

    PageRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override
    {
        m_dirty = true;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyTransform)
            m_current.transform = s.transform();
        if (s.state() & DirtyPen)
            m_current.pen = s.pen();
        if (s.state() & DirtyBrush)
            m_current.brush = s.brush();
        if (s.state() & DirtyFont)
            m_current.font = s.font();
        m_dirty = true;
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        m_current.font = item.font();
        m_dirty = true;
        add({Op::Text, 0, p, {}, {}, item.text(), {}});
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add({Op::Rect, 0, {}, rects[i], {}, {}, {}});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add({Op::Line, 0, {}, {}, lines[i], {}, {}});
    }
    void drawPath(const QPainterPath &path) override { add({Op::Path, 0, {}, {}, {}, {}, path}); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        path.closeSubpath();
        drawPath(path);
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++pictures; }

    void newPage() { pageStarts.push_back(ops.size()); }

    std::vector<State> states;
    std::vector<Op> ops;
    std::vector<size_t> pageStarts;
    int pictures = 0; // the templates measured draw none: a picture would be left out of the floor

  private:
    void add(Op op)
    {
        if (m_dirty) {
            states.push_back(m_current);
            m_dirty = false;
        }
        op.state = int(states.size()) - 1;
        ops.push_back(std::move(op));
    }
    State m_current;
    bool m_dirty = true;
};

// A device with a printer's page and resolution whose painting is recorded.
using RecordingDevice = ReportPaintDevice<PageRecorder>;

// The resolution the program's PDF is written at (a high-resolution printer's).
int pdfResolution()
{
    static const int dpi = [] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return printer.resolution();
    }();
    return dpi;
}

// The pages of the program's Save as PDF of a template, as its paint engine got them.
struct RecordedReport
{
    QPageLayout layout;
    std::unique_ptr<RecordingDevice> device;
    size_t pages = 0;
    QString error;
};

RecordedReport &recorded(const char *templateName, const Book &b)
{
    static std::map<std::string, std::unique_ptr<RecordedReport>> found;
    auto &made = found[std::string(templateName) + '/' + b.database.toStdString()];
    if (made)
        return *made;
    made = std::make_unique<RecordedReport>();
    ReportRun run;
    QString why;
    const auto report = ReportTemplate::load(templatePath(templateName), &why);
    if (!report) {
        made->error = why;
        return *made;
    }
    run.report = *report;
    run.dataSource = b.database;
    run.selection = formula(b, AllGroups);
    run.sort = QStringLiteral("+{TblLista.Nome}");
    made->layout = report->pageLayout();
    made->device = std::make_unique<RecordingDevice>(made->layout.paintRectPixels(pdfResolution()).size(),
                                                     pdfResolution());
    const auto pager = ReportPager::open(run, ReportPages::layoutPageSize(made->layout));
    if (!pager) {
        made->error = run.error;
        return *made;
    }
    QPainter painter(made->device.get());
    const qreal scale = pdfResolution() / ReportPages::layoutDpi;
    while (pager->nextPage()) {
        made->device->engine.newPage();
        pager->page().paint(painter, scale);
        ++made->pages;
    }
    painter.end();
    if (!run.error.isEmpty())
        made->error = run.error;
    else if (made->device->engine.pictures > 0)
        made->error = QStringLiteral("the template draws pictures, which the floor leaves out");
    return *made;
}

// Paints the recorded pages on a plain PDF writer of the program's settings.
void paintFloor(const RecordedReport &pages, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(pdfResolution());
    writer.setPageLayout(pages.layout);
    QPainter painter(&writer);
    const PageRecorder &r = pages.device->engine;
    // A text item's font was sized on the layout's 96-dpi device; the painter
    // sizes a font on the writer's: the same pixels need this many points.
    const qreal pointsScale = ReportPages::layoutDpi / writer.logicalDpiY();
    int applied = -1;
    for (size_t page = 0; page < r.pageStarts.size(); ++page) {
        if (page > 0)
            writer.newPage();
        const size_t end = page + 1 < r.pageStarts.size() ? r.pageStarts[page + 1] : r.ops.size();
        for (size_t i = r.pageStarts[page]; i < end; ++i) {
            const PageRecorder::Op &op = r.ops[i];
            if (op.state != applied) {
                const PageRecorder::State &s = r.states[size_t(op.state)];
                painter.setTransform(s.transform);
                painter.setPen(s.pen);
                painter.setBrush(s.brush);
                QFont font = s.font;
                if (font.pixelSize() <= 0)
                    font.setPointSizeF(font.pointSizeF() * pointsScale);
                painter.setFont(font);
                applied = op.state;
            }
            switch (op.kind) {
            case PageRecorder::Op::Text:
                painter.drawText(op.at, op.text);
                break;
            case PageRecorder::Op::Rect:
                painter.drawRect(op.rect);
                break;
            case PageRecorder::Op::Line:
                painter.drawLine(op.line);
                break;
            case PageRecorder::Op::Path:
                painter.drawPath(op.path);
                break;
            }
        }
    }
    painter.end();
}

// The program's Save as PDF of a template, every group in name order.
bool savePdf(const Book &b, const char *templateName, const QString &path, QString *error)
{
    ReportControl::setTestOutput([path] { return path; });
    ReportControl report;
    setUp(report, b, templateName, AllGroups);
    report.Destination = ReportControl::ToPrinter;
    const bool done = report.run();
    ReportControl::setTestOutput(nullptr);
    if (!done)
        *error = report.lastError();
    return done;
}

// The words of a PDF, sorted: what the two files must hold alike.
QStringList pdfWords(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-q"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(600000))
        return {};
    QStringList words = QString::fromUtf8(tool.readAllStandardOutput())
                            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

void runSavePdf(benchmark::State &bench, const char *templateName)
{
    const Book &b = book(int(bench.range(0)));
    const QString path = b.folder.filePath(QStringLiteral("program-%1.pdf").arg(QLatin1String(templateName)));
    for (auto _ : bench) {
        QString error;
        if (!savePdf(b, templateName, path, &error)) {
            bench.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    bench.counters["pages"] = double(recorded(templateName, b).pages);
}

void runSavePdfFloor(benchmark::State &bench, const char *templateName)
{
    const Book &b = book(int(bench.range(0)));
    const RecordedReport &pages = recorded(templateName, b);
    if (!pages.error.isEmpty()) {
        bench.SkipWithError(pages.error.toStdString().c_str());
        return;
    }
    const QString path = b.folder.filePath(QStringLiteral("floor-%1.pdf").arg(QLatin1String(templateName)));
    // The floor's heap keeps the PDF writer's page buffers as the program's does.
    ReportRun::keepPageBuffers();
    for (auto _ : bench)
        paintFloor(pages, path);
    // Checked once a book: the floor's PDF holds the program's words.
    static std::set<std::string> checked;
    if (checked.insert(std::string(templateName) + '/' + b.database.toStdString()).second) {
        const QString programPath = b.folder.filePath(QStringLiteral("check.pdf"));
        QString error;
        if (!savePdf(b, templateName, programPath, &error)) {
            bench.SkipWithError(error.toStdString().c_str());
            return;
        }
        const QStringList program = pdfWords(programPath);
        QFile::remove(programPath);
        if (program.isEmpty() || program != pdfWords(path))
            bench.SkipWithError("the floor's PDF does not hold the program's words");
    }
    bench.counters["pages"] = double(pages.pages);
}

void BM_SavePdf_phoneList(benchmark::State &bench)
{
    runSavePdf(bench, "lista.rpt");
}

void BM_SavePdf_phoneList_floor(benchmark::State &bench)
{
    runSavePdfFloor(bench, "lista.rpt");
}

void BM_SavePdf_cards(benchmark::State &bench)
{
    runSavePdf(bench, "memo.rpt");
}

void BM_SavePdf_cards_floor(benchmark::State &bench)
{
    runSavePdfFloor(bench, "memo.rpt");
}

// The preview's page count: from the run to the window knowing how many pages
// the cards take, the count going on in its steps between the window's
// events. No fair floor exists (counting is laying out), so it stands alone.
void BM_Preview_cards_pageCount(benchmark::State &bench)
{
    const Book &b = book(int(bench.range(0)));
    ReportControl report;
    setUp(report, b, "memo.rpt", AllGroups);
    report.Destination = ReportControl::ToWindow;
    int pages = 0;
    for (auto _ : bench) {
        if (!report.run()) {
            bench.SkipWithError(report.lastError().toStdString().c_str());
            break;
        }
        ReportPreview *preview = shownPreview();
        while (preview && !preview->pageCountKnown())
            QApplication::processEvents();
        bench.PauseTiming();
        pages = preview ? preview->pagesFound() : 0;
        if (preview)
            preview->close();
        QApplication::processEvents();
        bench.ResumeTiming();
    }
    bench.counters["pages"] = pages;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // ZEMBRA_BENCH_DOCUMENTS=1 lays every row out in a document of its own,
    // as the report control did before it reused the shapes of earlier rows:
    // the figure to compare with.
    if (qEnvironmentVariableIntValue("ZEMBRA_BENCH_DOCUMENTS") == 1)
        ReportPages::setShapesUsed(false);

    using Function = void (*)(benchmark::State &);
    const std::pair<const char *, Function> benchmarks[] = {
        {"Export_xlsx", BM_Export_xlsx},
        {"Export_xlsx_limit", BM_Export_xlsx_limit},
        {"Export_txt", BM_Export_txt},
        {"Export_txt_limit", BM_Export_txt_limit},
        {"Export_odt", BM_Export_odt},
        {"Export_odt_limit", BM_Export_odt_limit},
        {"Preview_cards_firstPage", BM_Preview_cards_firstPage},
        {"Preview_cards_firstPage_limit", BM_Preview_cards_firstPage_limit},
        {"Preview_phoneList_firstPage", BM_Preview_phoneList_firstPage},
        {"Preview_phoneList_firstPage_limit", BM_Preview_phoneList_firstPage_limit},
    };
    // Arguments: the book's size, the window's selection (0 every group, 1 one
    // group, 2 no row: previews only).
    for (const int contacts : bookSizes()) {
        for (const auto &[name, function] : benchmarks) {
            const bool preview = std::string_view(name).starts_with("Preview");
            benchmark::RegisterBenchmark(name, function)
                ->ArgsProduct({{contacts},
                               preview ? std::vector<int64_t>{AllGroups, OneGroup, NoRows}
                                       : std::vector<int64_t>{AllGroups, OneGroup}})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(contacts > 100000 ? 3 : kRepetitions)
                ->ReportAggregatesOnly(true);
        }
    }
    // Save as PDF at up to 100,000 contacts (a million takes hours of pages),
    // each program next to its floor; the page count on its own.
    const std::pair<const char *, Function> pdfBenchmarks[] = {
        {"SavePdf_phoneList", BM_SavePdf_phoneList},
        {"SavePdf_phoneList_floor", BM_SavePdf_phoneList_floor},
        {"SavePdf_cards", BM_SavePdf_cards},
        {"SavePdf_cards_floor", BM_SavePdf_cards_floor},
        {"Preview_cards_pageCount", BM_Preview_cards_pageCount},
    };
    for (const int contacts : bookSizes()) {
        if (contacts > 100000)
            continue;
        for (const auto &[name, function] : pdfBenchmarks) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(contacts)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
    }

    // The program and its limit take turns, so neither meets a machine the other warmed or loaded.
    std::vector<char *> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_books.clear();
    return 0;
}
