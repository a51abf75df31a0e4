#include "platform/gui/report/ReportExport.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <xlsxwriter.h>

namespace ReportExport {

namespace {

// The longest text a cell holds.
constexpr qsizetype kCellLimit = 32767;

QByteArray cellText(const QString &text)
{
    return (text.size() > kCellLimit ? text.left(kCellLimit) : text).toUtf8();
}

void appendTextValue(QByteArray &line, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    const bool quote =
        utf8.contains('\t') || utf8.contains('\n') || utf8.contains('\r') || utf8.contains('"');
    if (!quote) {
        line += utf8;
        return;
    }
    line += '"';
    line += QByteArray(utf8).replace("\"", "\"\"");
    line += '"';
}

} // namespace

bool writeSpreadsheet(const QString &path, const QStringList &headings, const NextRow &next)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Built-in format 14 is the reader's own short date form.
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format_index(dateFormat, 14);

    bool ok = sheet != nullptr;
    if (ok) {
        worksheet_set_column(sheet, 0, 0, 32, nullptr);
        if (headings.size() > 1)
            worksheet_set_column(sheet, 1, lxw_col_t(headings.size() - 1), 18, nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        for (qsizetype c = 0; c < headings.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(headings[c]).constData(), bold);
    }
    std::vector<QVariant> row;
    lxw_row_t r = 1;
    try {
        while (ok && next(row)) {
            for (size_t c = 0; c < row.size(); ++c) {
                const QVariant &value = row[c];
                lxw_error rc = LXW_NO_ERROR;
                if (value.typeId() == QMetaType::QDate) {
                    const QDate d = value.toDate();
                    lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                    rc = worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, dateFormat);
                } else if (const QString text = value.toString(); !text.isEmpty()) {
                    rc = worksheet_write_string(sheet, r, lxw_col_t(c), cellText(text).constData(), nullptr);
                }
                ok = rc == LXW_NO_ERROR;
            }
            ++r;
        }
    } catch (...) {
        workbook_close(workbook);
        throw;
    }
    return workbook_close(workbook) == LXW_NO_ERROR && ok;
}

bool writeText(QIODevice &out, const QStringList &headings, const NextRow &next)
{
    QByteArray line;
    const auto flush = [&]() {
        line += '\n';
        const bool written = out.write(line) == line.size();
        line.clear();
        return written;
    };
    for (qsizetype c = 0; c < headings.size(); ++c) {
        if (c > 0)
            line += '\t';
        appendTextValue(line, headings[c]);
    }
    bool ok = flush();
    std::vector<QVariant> row;
    const QLocale locale = QLocale::system();
    while (ok && next(row)) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += '\t';
            const QVariant &value = row[c];
            appendTextValue(line, value.typeId() == QMetaType::QDate
                                      ? locale.toString(value.toDate(), QLocale::ShortFormat)
                                      : value.toString());
        }
        ok = flush();
    }
    return ok;
}

bool writeWordProcessor(QIODevice &out, const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    // The writer closes the device it writes to, which a file that is only
    // kept on commit must not be: it writes into memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document))
        return false;
    return out.write(buffer.data()) == buffer.data().size();
}

} // namespace ReportExport
