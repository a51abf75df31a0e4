#pragma once

#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportTemplate.h"

#include <QHash>
#include <QString>

#include <climits>
#include <memory>
#include <optional>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
class WholeFile;

// Everything one run of the report control needs, copied from its members
// when the run starts, so a preview window can page on after the control
// has started other runs.
struct OpenReport;

struct ReportRun
{
    ReportTemplate report;
    QHash<QString, QString> params;
    QString dataSource;
    QString selection;
    QString sort;

    // What went wrong, said for the user; empty after a run that worked.
    QString error;

    // The last run was stopped before its end, by the user (Cancel in its
    // progress window) or by a termination signal: it did not happen, left
    // no file, and is not said. Its error is empty.
    bool stopped = false;

    // What the report is called: its print job's name, and the file name
    // Save as PDF proposes.
    QString title;

    // The report's page count once known (the preview has counted it): a
    // print run then shows its progress in pages.
    int pageCount = 0;

    // Prints the report on the printer (or PDF printer): every page, or the
    // pages of the printer's page range, showing its progress under 'caption'
    // (Print when empty). Where the print system takes documents, the run
    // paints a PDF of its own and sends it as one job, named by the title,
    // once every page is painted and the whole document is on the disk. A
    // printer that prints to a file writes it as savePdf() does. False with
    // error set when the data cannot be read, the printer cannot be used, the
    // document cannot be written or the print system does not take the job;
    // false with 'stopped' set when it was stopped: then nothing reached the
    // print system, and no file printed to was written.
    bool print(QPrinter &printer, const QString &caption = QString());

    // Checks the template's fields, the selection and the sort against the
    // database without reading rows; false with error set. The database it
    // opened serves the run's first pager.
    bool check();

    // Writes the rows to a file of the format (ReportControl::ExportFormat),
    // whole or not at all (WholeFile): false with error set saying why, an
    // existing file at path as it was, and no file left behind. Its progress
    // shows as print()'s does, and it may be stopped the same way.
    bool exportTo(const QString &path, int format);

    // The PDF of the whole report at path, whole or not at all as exportTo();
    // it never asks the print system anything.
    bool savePdf(const QString &path);

    // Lets the process's heap keep the buffers that a PDF writer takes for
    // each page (tens of megabytes) instead of mapping them anew and giving
    // them back every page; print() calls it. Once a process, idempotent.
    static void keepPageBuffers();

    // The database and query that check() opened, until a pager takes them.
    std::shared_ptr<OpenReport> checked;

  private:
    // The sheets a run paints: the pages from..to, each page eachPage times
    // in a row, the whole run 'rounds' times.
    struct Sheets
    {
        int from = 1;
        int to = INT_MAX;
        int rounds = 1;
        int eachPage = 1;
    };
    // The printer's range and, where the device does not make them itself, its copies.
    static Sheets sheetsOf(const QPrinter &printer, bool paintCopies);

    // Paints the sheets on the device as print() says; when a page cannot be
    // begun or the device not ended, false with 'failure' as the error.
    bool paint(QPagedPaintDevice &device, const Sheets &sheets, const QString &caption,
               const QString &failure);

    // Paints the sheets as a PDF on the page layout into the file, which is
    // then finished; false with error set ('failure' and the file's cause).
    bool paintPdf(WholeFile &file, const QPageLayout &layout, const Sheets &sheets, const QString &caption,
                  const QString &failure);

    // The PDF of the sheets at path, whole or not at all.
    bool writePdf(const QString &path, const QPageLayout &layout, const Sheets &sheets,
                  const QString &caption);
};

// The pages of a run laid out one at a time from the start of a page, as the
// preview shows them; it keeps the run's database open while it lives.
class ReportPager
{
  public:
    // Nothing, with run.error set, when the data cannot be read.
    static std::unique_ptr<ReportPager> open(ReportRun &run, QSizeF pageSize, const PageStart &start = {},
                                             int firstPageNumber = 1);
    ~ReportPager();

    // Lays out the next page; false at the end of the report, or on a failure
    // (then run.error is set).
    bool nextPage();
    const ReportPages &page() const { return *m_pages; }

    // The rows of the report, -1 (with run.error set) when they cannot be counted.
    qint64 rowCount();

  private:
    ReportPager() = default;
    struct Data;
    ReportRun *m_run = nullptr;
    std::unique_ptr<Data> m_data;
    std::unique_ptr<ReportPages> m_pages;
};

// The interface text by id, "" when it cannot be read.
QString reportText(int id);
