#include "platform/gui/report/ReportRun.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/gui/PrintSystem.h"
#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportExport.h"
#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportQuery.h"
#include "shell/core/FailureText.h"
#include "shell/core/Texts.h"
#include "ui/ProgressWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <climits>
#include <mutex>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

QString reportText(int id)
{
    return textOrEmpty(id);
}

namespace {

enum Message {
    TemplateUnreadable = 1951,
    DataUnreadable = 1952,
    SelectionRefused = 1953,
    FileUnwritable = 1954,
    PrintFailed = 1956,
    OpenBook = 2010,
    PrintCaption = 80,
    ExportCaption = 257,
    SaveAsPdfCaption = 1958,
    DocumentUnwritable = 2811,
};

QString caption(Message message)
{
    return reportText(message).remove(QLatin1Char('&'));
}

// Thrown by an export's row source when the run must stop.
struct RunStopped
{
};

QString said(Message message, const QString &detail)
{
    return reportText(message) + QLatin1Char(' ') + detail;
}

// What failed, and why when the system said it (an errno, 0 when unknown).
QString withCause(const QString &failure, int systemError)
{
    if (systemError == 0)
        return failure;
    return failure + QLatin1Char('\n') +
           FailureText::cause(std::error_code(systemError, std::generic_category()));
}

// Why the data cannot be read, in the interface language.
QString unreadable(const QString &dataSource, const DbError &error)
{
    return said(DataUnreadable, dataSource + QStringLiteral("\n") + FailureText::of(error, dataSource));
}

// A target that is the open book or a file of it is never written or renamed over.
bool refusedAsBook(ReportRun &run, const QString &path)
{
    if (!Files::isBookFile(path))
        return false;
    run.error = said(FileUnwritable, path) + QLatin1Char('\n') + reportText(OpenBook);
    return true;
}

} // namespace

// The open database and the checked query of one run.
struct OpenReport
{
    Connection db;
    // A report sorted by name reads the rows' pages out of file order: a
    // book larger than the default page cache read each page again per row.
    std::optional<LargeCache> cache;
    std::optional<ReportQuery> query;
};

static std::unique_ptr<OpenReport> openReport(ReportRun &run)
{
    auto open = std::make_unique<OpenReport>();
    try {
        open->db.open(run.dataSource, Connection::Mode::ReadOnly);
        open->cache.emplace(open->db, 64);
    } catch (const DbError &e) {
        run.error = unreadable(run.dataSource, e);
        return nullptr;
    }
    QString why;
    try {
        open->query = ReportQuery::build(open->db, run.report, run.selection, run.sort, &why);
    } catch (const DbError &e) {
        run.error = unreadable(run.dataSource, e);
        return nullptr;
    }
    if (!open->query) {
        run.error = said(SelectionRefused, why);
        return nullptr;
    }
    return open;
}

bool ReportRun::check()
{
    error.clear();
    checked = openReport(*this);
    return checked != nullptr;
}

struct ReportPager::Data
{
    std::shared_ptr<OpenReport> open;
    std::unique_ptr<ReportText> text;
    std::unique_ptr<RowCursor> rows;
};

std::unique_ptr<ReportPager> ReportPager::open(ReportRun &run, QSizeF pageSize, const PageStart &start,
                                               int firstPageNumber)
{
    run.error.clear();
    std::unique_ptr<ReportPager> pager(new ReportPager);
    pager->m_run = &run;
    pager->m_data = std::make_unique<Data>();
    Data &data = *pager->m_data;
    data.open = run.checked ? std::exchange(run.checked, nullptr) : openReport(run);
    if (!data.open)
        return nullptr;
    data.text = std::make_unique<ReportText>(run.report, *data.open->query, run.params, reportText);
    try {
        data.rows = std::make_unique<RowCursor>(data.open->db, *data.open->query, start.row);
    } catch (const DbError &e) {
        run.error = unreadable(run.dataSource, e);
        return nullptr;
    }
    pager->m_pages =
        std::make_unique<ReportPages>(*data.text, pageSize, start, firstPageNumber,
                                      [&data](QStringList &row) { return data.rows->next(row); });
    return pager;
}

ReportPager::~ReportPager() = default;

qint64 ReportPager::rowCount()
{
    try {
        return m_data->open->query->count(m_data->open->db);
    } catch (const DbError &e) {
        m_run->error = unreadable(m_run->dataSource, e);
        return -1;
    }
}

bool ReportPager::nextPage()
{
    try {
        return m_pages->nextPage();
    } catch (const DbError &e) {
        m_run->error = unreadable(m_run->dataSource, e);
        return false;
    }
}

void ReportRun::keepPageBuffers()
{
#if defined(__GLIBC__)
    // The PDF engine compresses each page through buffers of over 16 MB that
    // it frees at once. By default the heap maps such a buffer, then raises
    // its limits after the first free only to give the memory back at the next
    // trim: every page paid system calls and a page fault for each page of
    // memory touched. Buffers up to 32 MB now come from the heap, which keeps
    // up to 64 MB free at its top for the next page.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

ReportRun::Sheets ReportRun::sheetsOf(const QPrinter &printer, bool paintCopies)
{
    Sheets sheets;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        sheets.from = printer.fromPage();
        sheets.to = std::max(printer.toPage(), sheets.from);
    }
    const int copies = paintCopies ? std::max(1, printer.copyCount()) : 1;
    sheets.rounds = printer.collateCopies() ? copies : 1;
    sheets.eachPage = printer.collateCopies() ? 1 : copies;
    return sheets;
}

bool ReportRun::print(QPrinter &printer, const QString &runCaption)
{
    error.clear();
    stopped = false;
    // A printer that writes a file (a PDF) makes no copies itself: each is painted.
    if (!printer.outputFileName().isEmpty())
        return writePdf(printer.outputFileName(), printer.pageLayout(), sheetsOf(printer, true), runCaption);
    const QString onPrinter = said(PrintFailed, printer.printerName());
    if (printer.outputFormat() != QPrinter::NativeFormat || !PrintSystem::takesDocuments())
        return paint(printer, sheetsOf(printer, !printer.supportsMultipleCopies()), runCaption, onPrinter);
    // The whole document first, then one job: a run stopped midway, by its
    // Cancel or a termination signal, or a document the disk could not take
    // whole sends nothing. The print system makes the copies.
    const QString folder = QDir::tempPath();
    WholeFile document(WholeFile::Scratch{},
                       QDir(folder).filePath(QStringLiteral("zembra-print-XXXXXX.pdf")));
    const QString failure =
        onPrinter + QLatin1Char('\n') + reportText(DocumentUnwritable).arg(QDir::toNativeSeparators(folder));
    if (!paintPdf(document, printer.pageLayout(), sheetsOf(printer, false), runCaption, failure))
        return false;
    const QString refused = PrintSystem::submit(document.temporaryPath(), printer, title);
    if (!refused.isEmpty()) {
        error = onPrinter + QLatin1Char('\n') + refused;
        return false;
    }
    return true;
}

bool ReportRun::paintPdf(WholeFile &file, const QPageLayout &layout, const Sheets &sheets,
                         const QString &runCaption, const QString &failure)
{
    bool painted = false;
    if (file.open()) {
        // A PDF writer, not a printer: it never asks the print system.
        QPdfWriter pdf(&file);
        pdf.setResolution(1200);
        pdf.setPageLayout(layout);
        pdf.setTitle(title);
        painted = paint(pdf, sheets, runCaption, failure);
    }
    if (stopped)
        return false;
    // The writer says nothing of the bytes it could not write: the file does.
    if (!file.finish() || !painted) {
        error = file.failed() ? withCause(failure, file.systemError()) : error;
        if (error.isEmpty())
            error = failure;
        return false;
    }
    return true;
}

bool ReportRun::writePdf(const QString &path, const QPageLayout &layout, const Sheets &sheets,
                         const QString &runCaption)
{
    if (refusedAsBook(*this, path))
        return false;
    WholeFile file(path);
    const QString failure = said(FileUnwritable, path);
    if (!paintPdf(file, layout, sheets, runCaption, failure))
        return false;
    if (!file.commit()) {
        error = withCause(failure, file.systemError());
        return false;
    }
    return true;
}

bool ReportRun::paint(QPagedPaintDevice &device, const Sheets &sheets, const QString &runCaption,
                      const QString &failure)
{
    keepPageBuffers();
    // With the page count known the progress goes by sheets, else by the rows laid out.
    const int lastPage = pageCount > 0 ? std::min(sheets.to, pageCount) : 0;
    const qint64 total =
        lastPage > 0 ? qint64(std::max(0, lastPage - sheets.from + 1)) * sheets.eachPage * sheets.rounds : 0;
    ProgressWindow progress(runCaption.isEmpty() ? caption(PrintCaption) : runCaption,
                            total > 0 ? ProgressWindow::Count::Pages : ProgressWindow::Count::PagesOfRows);
    qint64 painted = 0;
    qint64 rows = 0;       // of one round
    qint64 rowsBefore = 0; // in the rounds done
    QPainter painter;
    const auto nextSheet = [&] {
        if (painter.isActive() ? device.newPage() : painter.begin(&device))
            return true;
        error = failure;
        return false;
    };
    const qreal scale = device.logicalDpiX() / ReportPages::layoutDpi;
    for (int round = 0; round < sheets.rounds && error.isEmpty() && !stopped; ++round) {
        const auto pager = ReportPager::open(*this, ReportPages::layoutPageSize(device.pageLayout()));
        if (!pager || (round == 0 && total == 0 && (rows = pager->rowCount()) < 0))
            break;
        while (pager->nextPage()) {
            const int number = pager->page().pageNumber();
            for (int sheet = 0; number >= sheets.from && sheet < sheets.eachPage && error.isEmpty();
                 ++sheet) {
                if (nextSheet()) {
                    pager->page().paint(painter, scale);
                    ++painted;
                }
            }
            if (number >= sheets.to || !error.isEmpty())
                break;
            const bool goOn = total > 0 ? progress.step(painted, total)
                                        : progress.step(rowsBefore + pager->page().rowsRead(),
                                                        rows * sheets.rounds, number);
            if (!goOn) {
                stopped = true;
                break;
            }
        }
        rowsBefore += pager->page().rowsRead();
    }
    // A termination signal stops the statements too: what it stopped did not fail.
    if (progress.cancelled() && (stopped || !error.isEmpty())) {
        stopped = true;
        error.clear();
        // Qt's own printer ends its job as it allows.
        if (auto *printer = dynamic_cast<QPrinter *>(&device))
            printer->abort();
        if (painter.isActive())
            painter.end();
        return false;
    }
    if (error.isEmpty() && !painter.isActive())
        nextSheet(); // a range past the end still gives a (blank) document
    if (painter.isActive() && !painter.end() && error.isEmpty())
        error = failure;
    return error.isEmpty();
}

namespace {

// The exported columns looked up in the query once, and each row's values
// handed on as the database holds them.
class ExportRows
{
  public:
    ExportRows(const ReportTemplate &report, const ReportQuery &query, RowCursor &rows, qint64 total,
               ProgressWindow &progress)
        : m_rows(rows), m_total(total), m_progress(progress)
    {
        for (const ReportTemplate::Column &column : report.columns) {
            Column c;
            c.isDate = column.isDate;
            for (int i = 0; i < (c.isDate ? 3 : 1); ++i)
                c.fields[i] = query.indexOf(column.values[i]);
            m_columns.push_back(c);
        }
        m_composed.resize(m_columns.size());
    }

    // Throws RunStopped when the run must stop.
    bool next(ReportExport::Row &row)
    {
        if (!m_progress.step(m_done, m_total))
            throw RunStopped();
        if (!m_rows.step())
            return false;
        ++m_done;
        row.resize(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column &column = m_columns[i];
            ReportExport::Value &value = row[i];
            value.date = QDate();
            if (!column.isDate) {
                value.text = text(column.fields[0]);
                continue;
            }
            const QByteArrayView day = text(column.fields[0]);
            const QByteArrayView month = text(column.fields[1]);
            const QByteArrayView year = text(column.fields[2]);
            const QDate date(year.toInt(), month.toInt(), day.toInt());
            if (!year.isEmpty() && date.isValid()) {
                value.date = date;
                value.text = QByteArrayView();
                continue;
            }
            // A birthday without its year stays the text it was typed as.
            QByteArray &typed = m_composed[i];
            typed.clear();
            for (const QByteArrayView part : {day, month, year}) {
                if (part.isEmpty())
                    continue;
                if (!typed.isEmpty())
                    typed += '/';
                typed += part;
            }
            value.text = QByteArrayView(typed.constData(), typed.size());
        }
        return true;
    }

  private:
    struct Column
    {
        bool isDate = false;
        int fields[3] = {-1, -1, -1}; // the value, or day, month and year
    };

    QByteArrayView text(int field) const { return field >= 0 ? m_rows.text(field) : QByteArrayView(""); }

    RowCursor &m_rows;
    std::vector<Column> m_columns;
    std::vector<QByteArray> m_composed; // a date column's typed text, per column
    qint64 m_done = 0;
    qint64 m_total = 0;
    ProgressWindow &m_progress;
};

} // namespace

bool ReportRun::exportTo(const QString &path, int format)
{
    error.clear();
    stopped = false;
    if (refusedAsBook(*this, path))
        return false;
    ProgressWindow progress(caption(ExportCaption), ProgressWindow::Count::Rows);
    const auto open = openReport(*this);
    if (!open)
        return false;
    const ReportText text(report, *open->query, params, reportText);
    WholeFile file(path);
    try {
        const qint64 total = open->query->count(open->db);
        RowCursor rows(open->db, *open->query);
        ExportRows exported(report, *open->query, rows, total, progress);
        const ReportExport::NextRow next = [&](ReportExport::Row &row) { return exported.next(row); };
        const ReportExport::Finishing finishing = [&] {
            if (!progress.finishing())
                throw RunStopped();
        };
        if (file.open()) {
            bool written = false;
            int why = 0; // of a writer that writes the file by its name
            if (format == ReportControl::Spreadsheet)
                written = ReportExport::writeSpreadsheet(file.temporaryPath(), text.headings(), next,
                                                         finishing, &why);
            else if (format == ReportControl::Text)
                written = ReportExport::writeText(file, text.headings(), next);
            else
                written = ReportExport::writeWordProcessor(file.temporaryPath(), text.headings(), next, &why);
            if (!written)
                file.fail(why);
        }
    } catch (const RunStopped &) {
        stopped = true;
        return false;
    } catch (const DbError &e) {
        // A termination signal stops the statements too: what it stopped did not fail.
        stopped = progress.cancelled();
        if (!stopped)
            error = unreadable(dataSource, e);
        return false;
    }
    if (!file.commit()) {
        error = withCause(said(FileUnwritable, path), file.systemError());
        return false;
    }
    return true;
}

bool ReportRun::savePdf(const QString &path)
{
    error.clear();
    stopped = false;
    return writePdf(path, report.pageLayout(), Sheets(), caption(SaveAsPdfCaption));
}
