#include "platform/gui/report/ReportLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QString escaped(const QString &value)
{
    QString html = value.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

// Blocks are laid out at 96 dots per inch, as on a screen, whatever the
// printer's resolution: lengths in the templates' HTML then mean what they
// mean on screen, and the painter scales each page to the printer.
constexpr qreal kLayoutDpi = 96;

QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
        return image;
    }();
    return &device;
}

} // namespace

ReportText::ReportText(const ReportTemplate &report, const ReportQuery &query,
                       const QHash<QString, QString> &params, std::function<QString(int)> texts)
    : m_report(report), m_query(query), m_params(params), m_texts(std::move(texts))
{
    for (int month = 1; month <= 12; ++month)
        m_months << paramText(QStringLiteral("mes%1").arg(month, 2, 10, QLatin1Char('0')));
    m_header = compile(report.header);
    m_footer = compile(report.footer);
    for (const QString &line : report.detail)
        m_detail.push_back(compile(line));
}

QString ReportText::paramText(const QString &name) const
{
    if (const auto found = m_params.constFind(name); found != m_params.constEnd())
        return *found;
    const ReportTemplate::Param *param = m_report.param(name);
    if (!param)
        return QString();
    return param->defaultText > 0 && m_texts ? m_texts(param->defaultText) : param->defaultLiteral;
}

ReportText::Line ReportText::compile(const QString &html) const
{
    static const QRegularExpression place(QStringLiteral("\\{([^{}]*)\\}"));
    static const QRegularExpression field(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*)(?:\\|(month|date))?$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

    Line line;
    QString source = html;
    if (source.trimmed().startsWith(QLatin1Char('?'))) {
        line.optional = true;
        source = source.trimmed().mid(1);
    }
    qsizetype at = 0;
    const auto literal = [&line](const QString &text) {
        if (text.isEmpty())
            return;
        if (!line.pieces.empty() && line.pieces.back().kind == Piece::Literal)
            line.pieces.back().text += text;
        else
            line.pieces.push_back({Piece::Literal, text, -1});
    };
    for (auto it = place.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        literal(source.mid(at, m.capturedStart() - at));
        at = m.capturedEnd();
        const QString inside = m.captured(1).trimmed();
        if (inside == QLatin1String("page")) {
            line.pieces.push_back({Piece::Page, QString(), -1});
        } else if (inside.startsWith(QLatin1Char('#'))) {
            literal(m_texts ? escaped(m_texts(inside.mid(1).toInt())) : QString());
        } else if (const auto f = field.match(inside); f.hasMatch()) {
            const QString filter = f.captured(2);
            const Piece::Kind kind = filter == QLatin1String("month")  ? Piece::Month
                                     : filter == QLatin1String("date") ? Piece::Date
                                                                       : Piece::Field;
            line.pieces.push_back({kind, QString(), m_query.indexOf(f.captured(1))});
        } else if (name.match(inside).hasMatch()) {
            literal(escaped(paramText(inside)));
        } else {
            literal(m.captured(0));
        }
    }
    literal(source.mid(at));
    return line;
}

QString ReportText::fill(const Line &line, const QStringList *row, int page) const
{
    QString out;
    bool anyValue = false;
    for (const Piece &piece : line.pieces) {
        switch (piece.kind) {
        case Piece::Literal:
            out += piece.text;
            break;
        case Piece::Page:
            out += QString::number(page);
            break;
        case Piece::Field:
        case Piece::Month:
        case Piece::Date: {
            const QString value = row && piece.column >= 0 ? row->at(piece.column).trimmed() : QString();
            anyValue = anyValue || !value.isEmpty();
            QString shown = value;
            if (piece.kind == Piece::Month) {
                bool ok = false;
                const int month = value.toInt(&ok);
                if (ok && month >= 1 && month <= 12)
                    shown = m_months[month - 1];
            } else if (piece.kind == Piece::Date) {
                const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
                if (date.isValid())
                    shown = QLocale::system().toString(date, QLocale::ShortFormat);
            }
            out += escaped(shown);
            break;
        }
        }
    }
    return line.optional && !anyValue ? QString() : out;
}

QString ReportText::detailHtml(const QStringList &row) const
{
    QString html;
    for (const Line &line : m_detail)
        html += fill(line, &row, 0) + QLatin1Char('\n');
    return html;
}

QString ReportText::headerHtml(int page) const
{
    return fill(m_header, nullptr, page);
}

QString ReportText::footerHtml(int page) const
{
    return fill(m_footer, nullptr, page);
}

QStringList ReportText::headings() const
{
    QStringList out;
    for (const ReportTemplate::Column &column : m_report.columns) {
        if (column.heading.startsWith(QLatin1Char('#')))
            out << (m_texts ? m_texts(column.heading.mid(1).toInt()) : QString());
        else
            out << paramText(column.heading);
    }
    return out;
}

std::vector<QVariant> ReportText::exportRow(const QStringList &row) const
{
    std::vector<QVariant> out;
    out.reserve(m_report.columns.size());
    const auto value = [&](const QString &field) {
        const int column = m_query.indexOf(field);
        return column >= 0 ? row.at(column).trimmed() : QString();
    };
    for (const ReportTemplate::Column &column : m_report.columns) {
        if (!column.isDate) {
            out.emplace_back(value(column.values[0]));
            continue;
        }
        const QString day = value(column.values[0]);
        const QString month = value(column.values[1]);
        const QString year = value(column.values[2]);
        const QDate date(year.toInt(), month.toInt(), day.toInt());
        if (!year.isEmpty() && date.isValid()) {
            out.emplace_back(date);
        } else {
            // A birthday without its year stays the text it was typed as.
            QStringList parts;
            for (const QString &part : {day, month, year}) {
                if (!part.isEmpty())
                    parts << part;
            }
            out.emplace_back(parts.join(QLatin1Char('/')));
        }
    }
    return out;
}

ReportPages::ReportPages(const ReportText &text, QPagedPaintDevice &device, QPainter &painter,
                         int firstPageNumber, int pageLimit)
    : m_text(text), m_device(device), m_painter(painter), m_pageNumber(firstPageNumber),
      m_pageLimit(pageLimit)
{
    m_scale = device.logicalDpiX() / kLayoutDpi;
    m_width = device.width() / m_scale;
    const qreal pageHeight = device.height() / m_scale;
    const auto header = makeDocument(text.headerHtml(firstPageNumber));
    const auto footer = makeDocument(text.footerHtml(firstPageNumber));
    m_bodyTop = text.report().header.isEmpty() ? 0 : header->size().height();
    const qreal footerHeight = text.report().footer.isEmpty() ? 0 : footer->size().height();
    m_footerTop = pageHeight - footerHeight;
    m_bodyHeight = std::max<qreal>(m_footerTop - m_bodyTop, pageHeight / 4);
}

ReportPages::~ReportPages() = default;

std::unique_ptr<QTextDocument> ReportPages::makeDocument(const QString &html) const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    QFont font = doc->defaultFont();
    font.setPointSizeF(m_text.report().fontPoints);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    doc->setTextWidth(m_width);
    return doc;
}

bool ReportPages::addRow(const QStringList &row)
{
    std::shared_ptr<QTextDocument> doc = makeDocument(m_text.detailHtml(row));
    const qreal height = doc->size().height();
    const bool fits = m_y + height <= m_bodyHeight;
    if (!fits && m_pageHasContent) {
        if (m_pageLimit > 0 && m_painted + 1 >= m_pageLimit)
            return false;
        paintPage();
    }
    if (height <= m_bodyHeight) {
        m_items.push_back({doc, m_y, -1});
        m_y += height;
        m_pageHasContent = true;
        return true;
    }
    // Taller than a page: the document breaks itself into page-high pieces between lines.
    doc->setPageSize(QSizeF(m_width, m_bodyHeight));
    const int pieces = doc->pageCount();
    for (int piece = 0; piece < pieces; ++piece) {
        if (piece > 0)
            paintPage();
        m_items.push_back({doc, 0, piece});
        m_pageHasContent = true;
    }
    const QTextBlock last = doc->lastBlock();
    const qreal bottom = doc->documentLayout()->blockBoundingRect(last).bottom();
    m_y = std::max<qreal>(0, bottom - (pieces - 1) * m_bodyHeight);
    return true;
}

void ReportPages::finish()
{
    if (m_pageHasContent || m_painted == 0)
        paintPage();
}

void ReportPages::paintPage()
{
    if (m_painted > 0)
        m_device.newPage();
    m_painter.save();
    m_painter.scale(m_scale, m_scale);
    if (!m_text.report().header.isEmpty()) {
        const auto header = makeDocument(m_text.headerHtml(m_pageNumber));
        header->drawContents(&m_painter);
    }
    for (const Item &item : m_items) {
        m_painter.save();
        m_painter.translate(0, m_bodyTop + item.y);
        if (item.docPage < 0) {
            item.doc->drawContents(&m_painter);
        } else {
            m_painter.translate(0, -item.docPage * m_bodyHeight);
            item.doc->drawContents(&m_painter, QRectF(0, item.docPage * m_bodyHeight, m_width, m_bodyHeight));
        }
        m_painter.restore();
    }
    if (!m_text.report().footer.isEmpty()) {
        const auto footer = makeDocument(m_text.footerHtml(m_pageNumber));
        m_painter.save();
        m_painter.translate(0, m_footerTop);
        footer->drawContents(&m_painter);
        m_painter.restore();
    }
    m_painter.restore();
    m_items.clear();
    m_y = 0;
    m_pageHasContent = false;
    ++m_painted;
    ++m_pageNumber;
}
