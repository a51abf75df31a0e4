#pragma once

#include "platform/gui/report/ReportTemplate.h"

#include <QHash>
#include <QString>

#include <optional>

class QPrinter;

// Everything one run of the report control needs, copied from its members
// when the run starts, so a preview window can page on after the control
// has started other runs.
struct ReportRun
{
    ReportTemplate report;
    QHash<QString, QString> params;
    QString dataSource;
    QString selection;
    QString sort;

    // What went wrong, said for the user; empty after a run that worked.
    QString error;

    // Paints the report on the printer (or PDF printer), every page; false
    // with error set when the data cannot be read.
    bool print(QPrinter &printer);

    // Paints the pages of one section of the report: rows from firstRow on,
    // numbered from firstPage, as many pages as pageLimit allows (0 = all).
    // Returns the first row of the next section, or nothing when the report
    // ended in this one (also on a failure, with error set).
    struct Section
    {
        qint64 firstRow = 0;
        int firstPage = 1;
    };
    std::optional<Section> printSection(QPrinter &printer, const Section &section, int pageLimit);

    // Checks the template's fields, the selection and the sort against the
    // database without reading rows; false with error set.
    bool check();

    // Writes the rows to a file of the format (ReportControl::ExportFormat),
    // through a temporary file renamed at the end; false with error set, and
    // no file left behind.
    bool exportTo(const QString &path, int format);

    // The PDF of the whole report at path, through a temporary file.
    bool savePdf(const QString &path);
};

// The interface text by id, "" when it cannot be read.
QString reportText(int id);
