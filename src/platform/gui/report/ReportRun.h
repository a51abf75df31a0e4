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

    // Paints the report on the printer (or PDF printer): every page, or the
    // pages of the printer's page range. Windows repaint meanwhile. False with
    // error set when the data cannot be read or the printer cannot be used.
    bool print(QPrinter &printer);

    // Checks the template's fields, the selection and the sort against the
    // database without reading rows; false with error set. The database it
    // opened serves the run's first pager.
    bool check();

    // Writes the rows to a file of the format (ReportControl::ExportFormat),
    // through a temporary file renamed at the end; false with error set, and
    // no file left behind. The cursor shows the run busy, and the windows'
    // events are taken meanwhile: the caller keeps its window from starting
    // another run until this one returns.
    bool exportTo(const QString &path, int format);

    // The PDF of the whole report at path, through a temporary file.
    bool savePdf(const QString &path);

    // The database and query that check() opened, until a pager takes them.
    std::shared_ptr<OpenReport> checked;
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

  private:
    ReportPager() = default;
    struct Data;
    ReportRun *m_run = nullptr;
    std::unique_ptr<Data> m_data;
    std::unique_ptr<ReportPages> m_pages;
};

// The interface text by id, "" when it cannot be read.
QString reportText(int id);
