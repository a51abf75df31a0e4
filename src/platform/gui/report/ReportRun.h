#pragma once

#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportTemplate.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;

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
    // once every page is painted. False with error set when the data cannot
    // be read, the printer cannot be used or the print system does not take
    // the job; false with 'stopped' set when it was stopped: then nothing
    // reached the print system, and a file printed to is removed.
    bool print(QPrinter &printer, const QString &caption = QString());

    // Checks the template's fields, the selection and the sort against the
    // database without reading rows; false with error set. The database it
    // opened serves the run's first pager.
    bool check();

    // Writes the rows to a file of the format (ReportControl::ExportFormat),
    // through a temporary file renamed at the end; false with error set, and
    // no file left behind. Its progress shows as print()'s does, and it may
    // be stopped the same way.
    bool exportTo(const QString &path, int format);

    // The PDF of the whole report at path, through a temporary file; as print().
    bool savePdf(const QString &path);

    // Lets the process's heap keep the buffers that a PDF writer takes for
    // each page (tens of megabytes) instead of mapping them anew and giving
    // them back every page; print() calls it. Once a process, idempotent.
    static void keepPageBuffers();

    // The database and query that check() opened, until a pager takes them.
    std::shared_ptr<OpenReport> checked;

  private:
    // Paints the pages on the printer as print() says, naming the printer
    // as 'shownName' when it cannot be used.
    bool paint(QPrinter &printer, const QString &caption, const QString &shownName);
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
