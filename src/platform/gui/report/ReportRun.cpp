#include "platform/gui/report/ReportRun.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportExport.h"
#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportQuery.h"
#include "shell/core/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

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
};

QString said(Message message, const QString &detail)
{
    return reportText(message) + QLatin1Char(' ') + detail;
}

} // namespace

// The open database and the checked query of one run.
struct OpenReport
{
    Connection db;
    std::optional<ReportQuery> query;
};

static std::unique_ptr<OpenReport> openReport(ReportRun &run)
{
    auto open = std::make_unique<OpenReport>();
    try {
        open->db.open(run.dataSource, Connection::Mode::ReadOnly);
    } catch (const DbError &e) {
        run.error = said(DataUnreadable, run.dataSource + QStringLiteral("\n") + e.message());
        return nullptr;
    }
    QString why;
    try {
        open->query = ReportQuery::build(open->db, run.report, run.selection, run.sort, &why);
    } catch (const DbError &e) {
        run.error = said(DataUnreadable, run.dataSource + QStringLiteral("\n") + e.message());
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
    return openReport(*this) != nullptr;
}

bool ReportRun::print(QPrinter &printer)
{
    printSection(printer, Section{}, 0);
    return error.isEmpty();
}

std::optional<ReportRun::Section> ReportRun::printSection(QPrinter &printer, const Section &section,
                                                          int pageLimit)
{
    error.clear();
    const auto open = openReport(*this);
    if (!open)
        return std::nullopt;
    printer.setPageLayout(report.pageLayout());
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = said(PrintFailed,
                     printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
        return std::nullopt;
    }
    const ReportText text(report, *open->query, params, reportText);
    ReportPages pages(text, printer, painter, section.firstPage, pageLimit);
    std::optional<Section> next;
    try {
        RowCursor rows(open->db, *open->query, section.firstRow);
        QStringList row;
        qint64 rowNumber = section.firstRow;
        while (rows.next(row)) {
            if (!pages.addRow(row)) {
                next = Section{rowNumber, section.firstPage + pages.pagesPainted() + 1};
                break;
            }
            ++rowNumber;
        }
    } catch (const DbError &e) {
        error = said(DataUnreadable, dataSource + QStringLiteral("\n") + e.message());
        next.reset();
    }
    pages.finish();
    painter.end();
    return next;
}

// A file beside the target that becomes the target only by a rename at the
// end, so a failed write never leaves a partial file under the target's name.
static bool openBeside(QTemporaryFile &temporary, const QString &path)
{
    const QFileInfo target(path);
    temporary.setFileTemplate(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                              QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    temporary.close();
    return true;
}

static bool renameOver(QTemporaryFile &temporary, const QString &path)
{
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

bool ReportRun::exportTo(const QString &path, int format)
{
    error.clear();
    const auto open = openReport(*this);
    if (!open)
        return false;
    const ReportText text(report, *open->query, params, reportText);
    bool written = false;
    try {
        RowCursor rows(open->db, *open->query);
        QStringList values;
        const ReportExport::NextRow next = [&](std::vector<QVariant> &row) {
            if (!rows.next(values))
                return false;
            row = text.exportRow(values);
            return true;
        };
        if (format == ReportControl::Spreadsheet) {
            QTemporaryFile temporary;
            written = openBeside(temporary, path) &&
                      ReportExport::writeSpreadsheet(temporary.fileName(), text.headings(), next) &&
                      renameOver(temporary, path);
        } else {
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                if (format == ReportControl::Text) {
                    written = ReportExport::writeText(file, text.headings(), next);
                } else {
                    QString html = text.headerHtml(1);
                    while (rows.next(values))
                        html += text.detailHtml(values);
                    written = ReportExport::writeWordProcessor(file, html);
                }
                written = written && file.commit();
            }
        }
    } catch (const DbError &e) {
        error = said(DataUnreadable, dataSource + QStringLiteral("\n") + e.message());
        return false;
    }
    if (!written)
        error = said(FileUnwritable, path);
    return written;
}

bool ReportRun::savePdf(const QString &path)
{
    error.clear();
    QTemporaryFile temporary;
    if (!openBeside(temporary, path)) {
        error = said(FileUnwritable, path);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temporary.fileName());
    if (!print(printer))
        return false;
    if (!renameOver(temporary, path)) {
        error = said(FileUnwritable, path);
        return false;
    }
    return true;
}
