#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;

// Writers of the export formats. Each takes the header row and a source that
// fills the next row's values and returns false at the end; each writes row
// by row, so its memory does not grow with the list. A failure of the source
// (an exception) passes through.
namespace ReportExport {

// One value of a row: a date when it is valid, else the text as stored
// (UTF-8 ending in a NUL, valid until the source is asked for the next row).
struct Value
{
    QByteArrayView text;
    QDate date;
};
using Row = std::vector<Value>;
using NextRow = std::function<bool(Row &row)>;
// Called now and then once the rows are written, while the file is being
// finished; it gives the file up by throwing, and the exception passes through.
using Finishing = std::function<void()>;

// A workbook with one sheet, in the library's constant-memory mode: a bold
// header row, dates as date cells. The rows are written as they come; the
// file itself (seconds of zipping at a long list) is written by a child
// process, so that 'finishing' runs meanwhile, and giving up ends the child
// at once: no process writes the file after this returns or throws. The
// finished file is then read back, 'finishing' still called, and a part of
// it cut short fails it. False when any of it could not be written, with the
// system's error number in 'systemError' where one is known (else 0).
bool writeSpreadsheet(const QString &path, const QStringList &headings, const NextRow &next,
                      const Finishing &finishing, int *systemError = nullptr);

// Test seam: the child that writes a spreadsheet waits this long first, so a
// short list meets the finishing phase of a long one (0: no wait).
void holdSpreadsheetFinishingForTest(int ms);

// UTF-8 text, one line per row, values separated by tabs; a value holding a
// tab, a line break or a quote is quoted, its quotes doubled. Dates in the
// reader's short form.
bool writeText(QIODevice &out, const QStringList &headings, const NextRow &next);

// An OpenDocument text holding a table: a bold header row repeated on every
// page, then one row per row; dates are date cells shown in the reader's
// short form. Blanks are kept as stored. A list longer than a word processor
// keeps in one table goes on in further tables of the same columns and
// heading, each of at most 65,000 rows. The zip library takes the rows while
// it compresses them, so the file is done as soon as the last row is. A
// failure is said as writeSpreadsheet() says it.
bool writeWordProcessor(const QString &path, const QStringList &headings, const NextRow &next,
                        int *systemError = nullptr);

// The value as valid UTF-8: each byte that does not belong to a character
// becomes U+FFFD, and so, for XML, does each character XML cannot carry (a
// control other than tab and line breaks, a surrogate, U+FFFE, U+FFFF). A
// value that needs nothing comes back as it is; else the result is made in
// scratch.
QByteArrayView validText(QByteArrayView text, QByteArray &scratch, bool forXml);

} // namespace ReportExport
