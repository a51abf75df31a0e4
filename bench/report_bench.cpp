// The report control on a book of 100,000 contacts: the card list exported to
// .xlsx and to .txt, each next to the least the same work takes (the same
// rows read on a bare connection and written with the library alone, or with
// a plain file, in the same run), with the peak memory of each export; and
// the preview of the card list and the phone list up to its first page shown.

#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportPreview.h"
#include "support/Limits.h"
#include "support/Seed.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <memory>

namespace {

constexpr int kContacts = 100000;
constexpr int kRepetitions = 5;

struct Book
{
    Book() { database = makeSeededProgramFolder(folder.path(), kContacts, 20, 42); }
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

void BM_Export_txt_limit(benchmark::State &bench)
{
    const QString path = book().folder.filePath(QStringLiteral("limit.txt"));
    sqlite3 *db = openBare(book().database);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, kRowsSql, -1, &rows, nullptr);
    for (auto _ : bench) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray line;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            line.clear();
            for (int c = 0; c < 15; ++c) {
                if (c > 0)
                    line += '\t';
                line += column(rows, c);
            }
            line += '\n';
            file.write(line);
        }
        sqlite3_reset(rows);
    }
    sqlite3_finalize(rows);
    closeBare(db);
}

// From the run to the preview window showing its first page; the limit is 1 s.
void runPreview(benchmark::State &bench, const char *templateName)
{
    ReportControl report;
    report.ReportFileName = templatePath(templateName);
    report.DataSource = book().database;
    report.DataFiles0 = book().database;
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    report.Destination = ReportControl::ToWindow;
    report.WindowTitle = QStringLiteral("Preview");
    double peak = 0;
    for (auto _ : bench) {
        resetPeakMemory();
        if (!report.run())
            bench.SkipWithError(report.lastError().toStdString().c_str());
        QApplication::processEvents();
        peak = std::max(peak, peakMegabytes());
        bench.PauseTiming();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReportPreview *>(w))
                w->close();
        }
        QApplication::processEvents();
        bench.ResumeTiming();
    }
    bench.counters["peak_MB"] = peak;
    bench.counters["limit_ms"] = 1000;
}

void BM_Preview_cards_firstPage(benchmark::State &bench)
{
    runPreview(bench, "memo.rpt");
}

void BM_Preview_phoneList_firstPage(benchmark::State &bench)
{
    runPreview(bench, "lista.rpt");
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
        {"Preview_cards_firstPage", BM_Preview_cards_firstPage},
        {"Preview_phoneList_firstPage", BM_Preview_phoneList_firstPage},
    };
    for (const auto &[name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_book.reset();
    return 0;
}
