// The report control on a book of 100,000 contacts (ZEMBRA_BENCH_CONTACTS
// sets another size for the exports): the card list exported to .xlsx, .txt
// and .odt, each next to the least the same work takes (the same rows read on
// a bare connection and the same bytes written with the library alone, or
// with a plain file, in the same run), with the peak memory of each export; and
// the preview of the card list and the phone list up to its first page shown,
// at 100,000 and 1,000,000 contacts, each next to one page laid out by hand.

#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportPreview.h"
#include "support/Limits.h"
#include "support/Seed.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRepetitions = 5;

int bookSize()
{
    bool ok = false;
    const int contacts = qEnvironmentVariableIntValue("ZEMBRA_BENCH_CONTACTS", &ok);
    return ok && contacts > 0 ? contacts : 100000;
}

struct Book
{
    Book() { database = makeSeededProgramFolder(folder.path(), bookSize(), 20, 42); }
    QTemporaryDir folder;
    QString database;
};
std::unique_ptr<Book> g_book;

Book &book()
{
    if (!g_book)
        g_book = std::make_unique<Book>();
    return *g_book;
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

void runExport(benchmark::State &bench, int format, const char *extension)
{
    const QString path = book().folder.filePath(QStringLiteral("export.") + QLatin1String(extension));
    ReportControl::setTestOutput([path] { return path; });
    ReportControl report;
    report.ReportFileName = templatePath("memo.rpt");
    report.DataSource = book().database;
    report.DataFiles0 = book().database;
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    report.Destination = ReportControl::ToFile;
    report.PrintFileType = format;
    double peak = 0;
    for (auto _ : bench) {
        resetPeakMemory();
        if (!report.run())
            bench.SkipWithError(report.lastError().toStdString().c_str());
        peak = std::max(peak, peakMegabytes());
    }
    ReportControl::setTestOutput(nullptr);
    bench.counters["peak_MB"] = peak;
    bench.counters["file_MB"] = QFile(path).size() / 1048576.0;
}

// The card list's columns, read as the export reads them.
const char *const kRowsSql =
    "SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Email1, "
    "Email2, Website, Dia, Mes, Ano, Morada, Obs FROM TblLista "
    "ORDER BY Nome COLLATE NOCASE_UNICODE, ID";
constexpr int kTextColumns = 10; // before the birthday's three

QByteArray column(sqlite3_stmt *rows, int i)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(rows, i)),
                      sqlite3_column_bytes(rows, i));
}

void BM_Export_xlsx(benchmark::State &bench)
{
    runExport(bench, ReportControl::Spreadsheet, "xlsx");
}

void BM_Export_xlsx_limit(benchmark::State &bench)
{
    const QByteArray path = QFile::encodeName(book().folder.filePath(QStringLiteral("limit.xlsx")));
    sqlite3 *db = openBare(book().database);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, kRowsSql, -1, &rows, nullptr);
    for (auto _ : bench) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format *date = workbook_add_format(workbook);
        format_set_num_format_index(date, 14);
        for (int c = 0; c < 13; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), "heading", nullptr);
        lxw_row_t r = 1;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < kTextColumns; ++c) {
                if (sqlite3_column_bytes(rows, c) > 0)
                    worksheet_write_string(sheet, r, lxw_col_t(c), column(rows, c).constData(), nullptr);
            }
            const QDate birthday(sqlite3_column_int(rows, 12), sqlite3_column_int(rows, 11),
                                 sqlite3_column_int(rows, 10));
            if (birthday.isValid()) {
                lxw_datetime when{birthday.year(), birthday.month(), birthday.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, 10, &when, date);
            }
            for (int c = 13; c < 15; ++c) {
                if (sqlite3_column_bytes(rows, c) > 0)
                    worksheet_write_string(sheet, r, lxw_col_t(c - 2), column(rows, c).constData(), nullptr);
            }
            ++r;
        }
        sqlite3_reset(rows);
        workbook_close(workbook);
    }
    sqlite3_finalize(rows);
    closeBare(db);
}

void BM_Export_txt(benchmark::State &bench)
{
    runExport(bench, ReportControl::Text, "txt");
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
    out.date = QDate(sqlite3_column_int(rows, 12), sqlite3_column_int(rows, 11), sqlite3_column_int(rows, 10));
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
    const QString path = book().folder.filePath(QStringLiteral("limit.txt"));
    sqlite3 *db = openBare(book().database);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, kRowsSql, -1, &rows, nullptr);
    const QLocale locale = QLocale::system();
    for (auto _ : bench) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray text;
        for (int c = 0; c < kExportColumns; ++c)
            text += c ? "\theading" : "heading";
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
        sqlite3_reset(rows);
    }
    sqlite3_finalize(rows);
    closeBare(db);
}

void BM_Export_odt(benchmark::State &bench)
{
    runExport(bench, ReportControl::WordProcessor, "odt");
}

// Paragraph text by the OpenDocument rules for blanks: a blank that a reader
// would fold or drop becomes a counted space.
void appendParagraph(QByteArray &xml, const char *text, int size)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    int i = 0;
    while (i < size) {
        int plain = i;
        while (plain < size && static_cast<unsigned char>(text[plain]) > ' ' && text[plain] != '&' &&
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

// The rows as content.xml, made as the zip library reads it.
struct BareContent
{
    sqlite3_stmt *rows;
    QLocale locale;
    QByteArray xml;
    qsizetype at = 0;
    bool ended = false;

    void addRow()
    {
        if (sqlite3_step(rows) != SQLITE_ROW) {
            xml += "</table:table></office:text></office:body></office:document-content>\n";
            ended = true;
            return;
        }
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

void BM_Export_odt_limit(benchmark::State &bench)
{
    static const char mimetype[] = "application/vnd.oasis.opendocument.text";
    static const char manifest[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
        "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>\n";
    const QByteArray path = QFile::encodeName(book().folder.filePath(QStringLiteral("limit.odt")));
    sqlite3 *db = openBare(book().database);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, kRowsSql, -1, &rows, nullptr);
    double peak = 0;
    for (auto _ : bench) {
        resetPeakMemory();
        BareContent content{rows, QLocale::system(), {}, 0, false};
        content.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" office:version=\"1.2\">"
                      "<office:body><office:text><table:table table:name=\"Table1\">"
                      "<table:table-column table:number-columns-repeated=\"13\"/>";
        zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        const zip_int64_t type =
            zip_file_add(zip, "mimetype", zip_source_buffer(zip, mimetype, sizeof mimetype - 1, 0), 0);
        zip_set_file_compression(zip, zip_uint64_t(type), ZIP_CM_STORE, 0);
        zip_file_add(zip, "META-INF/manifest.xml", zip_source_buffer(zip, manifest, sizeof manifest - 1, 0), 0);
        const zip_int64_t body =
            zip_file_add(zip, "content.xml", zip_source_function(zip, &BareContent::source, &content), 0);
        zip_set_file_compression(zip, zip_uint64_t(body), ZIP_CM_DEFLATE, 1);
        if (zip_close(zip) != 0) {
            zip_discard(zip);
            bench.SkipWithError("the zip library failed");
        }
        sqlite3_reset(rows);
        peak = std::max(peak, peakMegabytes());
    }
    sqlite3_finalize(rows);
    closeBare(db);
    bench.counters["peak_MB"] = peak;
    bench.counters["file_MB"] = QFile(QFile::decodeName(path)).size() / 1048576.0;
}

// The preview: from the run to the window showing its first page painted,
// next to the least one page of the same template takes: the same first rows
// read on a bare connection into one text document of the page's width, with
// the template's markup written out here, painted by a bare window of the
// preview's size at the same zoom.

struct PreviewBook
{
    explicit PreviewBook(int contacts)
    {
        database = makeSeededProgramFolder(folder.path(), contacts, 20, 42);
    }
    QTemporaryDir folder;
    QString database;
};

PreviewBook &previewBook(int contacts)
{
    static std::map<int, std::unique_ptr<PreviewBook>> books;
    auto &book = books[contacts];
    if (!book)
        book = std::make_unique<PreviewBook>(contacts);
    return *book;
}

// Rows on the first page of each template, as the program's preview laid it out.
std::map<std::string, qint64> g_firstPageRows;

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

void runPreview(benchmark::State &bench, const char *templateName)
{
    const PreviewBook &book = previewBook(int(bench.range(0)));
    ReportControl report;
    report.ReportFileName = templatePath(templateName);
    report.DataSource = book.database;
    report.DataFiles0 = book.database;
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    report.Destination = ReportControl::ToWindow;
    report.WindowTitle = QStringLiteral("Preview");
    for (auto _ : bench) {
        PaintCounter painted("preview");
        if (!report.run())
            bench.SkipWithError(report.lastError().toStdString().c_str());
        ReportPreview *preview = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible())
                preview = p;
        }
        // Shown: laid out and the page painted on the window, before the page count goes on.
        if (preview)
            paintNow(preview);
        bench.PauseTiming();
        if (!preview || painted.count == 0) {
            bench.SkipWithError("no preview painted");
            break;
        }
        while (preview->pagesFound() < 2 && !preview->pageCountKnown())
            QApplication::processEvents();
        g_firstPageRows[templateName] = preview->pagesFound() > 1 ? preview->pageStart(2).row : 0;
        preview->close();
        QApplication::processEvents();
        bench.ResumeTiming();
    }
    bench.counters["rows"] = double(g_firstPageRows[templateName]);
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
    const char *sql; // takes the number of rows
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
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-bottom: "
                                  "2px;\"><tr bgcolor=\"#dde6ef\" style=\"font-weight: bold;\"><td width=\"25%\">Name</td>");
    for (const char *heading : {"Telephone 1", "Telephone 2", "Fax", "Mobile 1", "Mobile 2", "Mobile 3"})
        html += QStringLiteral("<td width=\"12.5%\">%1</td>").arg(QLatin1String(heading));
    html += QStringLiteral("</tr></table>");
    for (int r = 0; r < count && sqlite3_step(rows) == SQLITE_ROW; ++r) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-bottom: 1px "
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
    static const char *const headings[] = {"Telephone 1", "Telephone 2", "Fax", "Mobile 1", "Mobile 2",
                                           "Mobile 3", "E-mail 1", "E-mail 2", "Web site"};
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const auto line = [](const char *heading, const QString &value) {
        return QStringLiteral("<tr><td width=\"28%\" style=\"color: #40505f;\">%1</td><td>").arg(QLatin1String(heading)) +
               value + QStringLiteral("</td></tr>");
    };
    QString html;
    for (int r = 0; r < count && sqlite3_step(rows) == SQLITE_ROW; ++r) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-bottom: 10px; "
                               "border-style: solid; border-color: #b0b8c0;\" border=\"0.5\"><tr><td colspan=\"2\" "
                               "bgcolor=\"#e4ecf4\"><span style=\"font-size: 12pt; font-weight: bold;\">") +
                escapedColumn(rows, 0) + QStringLiteral("</span></td></tr>");
        if (sqlite3_column_bytes(rows, 13) > 0)
            html += QStringLiteral("<tr><td colspan=\"2\">") + escapedColumn(rows, 13) + QStringLiteral("</td></tr>");
        for (int c = 1; c < 10; ++c) {
            if (sqlite3_column_bytes(rows, c) > 0)
                html += line(headings[c - 1], escapedColumn(rows, c));
        }
        if (sqlite3_column_bytes(rows, 10) + sqlite3_column_bytes(rows, 11) + sqlite3_column_bytes(rows, 12) > 0) {
            const int month = sqlite3_column_int(rows, 11);
            html += line("Birthday", escapedColumn(rows, 10) + QLatin1Char(' ') +
                                         (month >= 1 && month <= 12 ? QLatin1String(months[month - 1])
                                                                    : QLatin1String()) +
                                         QLatin1Char(' ') + escapedColumn(rows, 12));
        }
        if (sqlite3_column_bytes(rows, 14) > 0)
            html += QStringLiteral("<tr><td colspan=\"2\" style=\"font-style: italic;\">") + escapedColumn(rows, 14) +
                    QStringLiteral("</td></tr>");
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
    const PreviewBook &book = previewBook(int(bench.range(0)));
    const int count = int(g_firstPageRows[templateName]);
    for (auto _ : bench) {
        PaintCounter painted("barePage");
        sqlite3 *db = openBare(book.database);
        sqlite3_stmt *rows = nullptr;
        sqlite3_prepare_v2(db, page.sql, -1, &rows, nullptr);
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
    const BarePage page{"SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Email1, "
                        "Email2, Website, Dia, Mes, Ano, Morada, Obs FROM TblLista "
                        "ORDER BY Nome COLLATE NOCASE_UNICODE, ID LIMIT ?",
                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 15, 18, 15),
                                    QPageLayout::Millimeter),
                        10, cardsHtml};
    runPreviewLimit(bench, "memo.rpt", page);
}

void BM_Preview_phoneList_firstPage_limit(benchmark::State &bench)
{
    const BarePage page{"SELECT Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3 FROM TblLista "
                        "ORDER BY Nome COLLATE NOCASE_UNICODE, ID LIMIT ?",
                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                    QPageLayout::Millimeter),
                        9, phoneListHtml};
    runPreviewLimit(bench, "lista.rpt", page);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    using Function = void (*)(benchmark::State &);
    const std::pair<const char *, Function> benchmarks[] = {
        {"Export_xlsx", BM_Export_xlsx},
        {"Export_xlsx_limit", BM_Export_xlsx_limit},
        {"Export_txt", BM_Export_txt},
        {"Export_txt_limit", BM_Export_txt_limit},
        {"Export_odt", BM_Export_odt},
        {"Export_odt_limit", BM_Export_odt_limit},
    };
    for (const auto &[name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
    }

    // The previews at two sizes, each right after the program's run it is the limit of.
    const std::pair<const char *, Function> previews[] = {
        {"Preview_cards_firstPage", BM_Preview_cards_firstPage},
        {"Preview_cards_firstPage_limit", BM_Preview_cards_firstPage_limit},
        {"Preview_phoneList_firstPage", BM_Preview_phoneList_firstPage},
        {"Preview_phoneList_firstPage_limit", BM_Preview_phoneList_firstPage_limit},
    };
    for (const int contacts : {100000, 1000000}) {
        for (const auto &[name, function] : previews) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(contacts)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true);
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_book.reset();
    return 0;
}
