#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QIODevice;

// Writers of the export formats. Each takes the header row and a source that
// fills the next row's values (text, or QDate for a date) and returns false
// at the end. A failure of the source (an exception) passes through.
namespace ReportExport {

using NextRow = std::function<bool(std::vector<QVariant> &row)>;

// A workbook with one sheet, written row by row in the library's
// constant-memory mode: a bold header row, dates as date cells.
bool writeSpreadsheet(const QString &path, const QStringList &headings, const NextRow &next);

// UTF-8 text, one line per row, values separated by tabs; a value holding a
// tab, a line break or a quote is quoted, its quotes doubled.
bool writeText(QIODevice &out, const QStringList &headings, const NextRow &next);

// An OpenDocument text holding the given HTML.
bool writeWordProcessor(QIODevice &out, const QString &html);

} // namespace ReportExport
