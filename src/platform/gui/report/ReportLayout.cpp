#include "platform/gui/report/ReportLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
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

// A stored value as it is stored: blanks that HTML would fold or drop at
// the ends are kept (only there, so the common value costs nothing more).
QString escapedValue(const QString &value)
{
    const bool foldable = value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' ')) ||
                          value.contains(QLatin1String("  "));
    return foldable ? QStringLiteral("<span style=\"white-space: pre-wrap;\">") + escaped(value) +
                          QStringLiteral("</span>")
                    : escaped(value);
}

constexpr qreal kLayoutDpi = ReportPages::layoutDpi;

// A block of the report. What its HTML names is given from the images read
// with the template: the layout itself never opens a file.
class ReportDocument : public QTextDocument
{
  public:
    explicit ReportDocument(const QHash<QString, QImage> &images) : m_images(images) {}

  protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type == QTextDocument::ImageResource) {
            if (const auto found = m_images.constFind(name.toString()); found != m_images.constEnd())
                return *found;
        }
        return QVariant();
    }

  private:
    const QHash<QString, QImage> &m_images;
};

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
            const QString value = row && piece.column >= 0 ? row->at(piece.column) : QString();
            // Blanks are shown as stored, but a line of them alone holds nothing.
            anyValue = anyValue || !value.trimmed().isEmpty();
            QString shown = value;
            if (piece.kind == Piece::Month) {
                bool ok = false;
                const int month = value.trimmed().toInt(&ok);
                if (ok && month >= 1 && month <= 12)
                    shown = m_months[month - 1];
            } else if (piece.kind == Piece::Date) {
                const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
                if (date.isValid())
                    shown = QLocale::system().toString(date, QLocale::ShortFormat);
            }
            out += escapedValue(shown);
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

QSizeF ReportPages::layoutPageSize(const QPageLayout &layout)
{
    return layout.paintRect(QPageLayout::Point).size() * (kLayoutDpi / 72.0);
}

ReportPages::ReportPages(const ReportText &text, QSizeF pageSize, const PageStart &start, int firstPageNumber,
                         NextRow nextRow)
    : m_text(text), m_nextRow(std::move(nextRow)), m_width(pageSize.width()), m_rowsRead(start.row),
      m_pageNumber(firstPageNumber - 1)
{
    // The header and footer are measured once, so every page has the same body
    // whichever page the layout starts from.
    const ReportTemplate &report = text.report();
    m_page.m_width = m_width;
    if (!report.header.isEmpty())
        updateEdge(m_page.m_header, m_headerHtml, text.headerHtml(1));
    if (!report.footer.isEmpty())
        updateEdge(m_page.m_footer, m_footerHtml, text.footerHtml(1));
    m_page.m_bodyTop = m_page.m_header ? m_page.m_header->size().height() : 0;
    m_page.m_footerTop = pageSize.height() - (m_page.m_footer ? m_page.m_footer->size().height() : 0);
    m_bodyHeight = std::max<qreal>(m_page.m_footerTop - m_page.m_bodyTop, pageSize.height() / 4);
    m_page.m_bodyHeight = m_bodyHeight;
    if (start.piece > 0 && readRow())
        m_pending->piece = start.piece;
}

ReportPages::~ReportPages() = default;

std::unique_ptr<QTextDocument> ReportPages::makeDocument(const QString &html, double points) const
{
    auto doc = std::make_unique<ReportDocument>(m_text.report().images);
    doc->documentLayout()->setPaintDevice(layoutDevice());
    QFont font = doc->defaultFont();
    font.setPointSizeF(points > 0 ? points : m_text.report().fontPoints);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    // The width first: the text is laid out once, as it is read.
    doc->setTextWidth(m_width);
    doc->setHtml(html);
    return doc;
}

void ReportPages::updateEdge(std::shared_ptr<QTextDocument> &doc, QString &html, const QString &pageHtml) const
{
    if (doc && html == pageHtml)
        return;
    html = pageHtml;
    doc = makeDocument(html);
}

bool ReportPages::readRow()
{
    QStringList row;
    if (!m_nextRow(row))
        return false;
    const QString html = m_text.detailHtml(row);
    Pending pending{makeDocument(html), m_rowsRead++, 0, 0};
    const ReportTemplate &report = m_text.report();
    for (double points = report.fontPoints - 0.5;
         report.shrinkPoints > 0 && points >= report.shrinkPoints && pending.doc->size().height() > m_bodyHeight;
         points -= 0.5)
        pending.doc = makeDocument(html, points);
    if (pending.doc->size().height() > m_bodyHeight) {
        // Taller than a page: the document breaks itself into page-high pieces between lines.
        pending.doc->setPageSize(QSizeF(m_width, m_bodyHeight));
        // A block that must keep to one page shows its first piece only.
        pending.pieces = report.shrinkPoints > 0 ? 1 : pending.doc->pageCount();
    }
    m_pending = std::move(pending);
    return true;
}

bool ReportPages::nextPage()
{
    if (m_ended || (m_started && !m_next))
        return false;
    m_page.m_items.clear();
    m_next.reset();
    ++m_pageNumber;
    const bool first = !m_started;
    m_started = true;
    qreal y = 0;
    bool hasContent = false;
    for (;;) {
        if (!m_pending && !readRow()) {
            m_ended = true;
            return hasContent || first;
        }
        Pending &block = *m_pending;
        if (block.pieces == 0) {
            const qreal height = block.doc->size().height();
            if (hasContent && y + height > m_bodyHeight) {
                m_next = PageStart{block.row, 0};
                return true;
            }
            m_page.m_items.push_back({block.doc, y, -1});
            y += height;
        } else {
            if (hasContent) {
                m_next = PageStart{block.row, block.piece};
                return true;
            }
            m_page.m_items.push_back({block.doc, 0, block.piece});
            if (++block.piece < block.pieces) {
                m_next = PageStart{block.row, block.piece};
                return true;
            }
            const QTextBlock last = block.doc->lastBlock();
            const qreal bottom = block.doc->documentLayout()->blockBoundingRect(last).bottom();
            y = std::max<qreal>(0, bottom - (block.pieces - 1) * m_bodyHeight);
        }
        hasContent = true;
        m_pending.reset();
    }
}

const LaidOutPage &ReportPages::page() const
{
    if (m_page.m_header)
        updateEdge(m_page.m_header, m_headerHtml, m_text.headerHtml(m_pageNumber));
    if (m_page.m_footer)
        updateEdge(m_page.m_footer, m_footerHtml, m_text.footerHtml(m_pageNumber));
    return m_page;
}

void LaidOutPage::paint(QPainter &painter, qreal scale) const
{
    painter.save();
    painter.scale(scale, scale);
    if (m_header)
        m_header->drawContents(&painter);
    for (const Item &item : m_items) {
        painter.save();
        painter.translate(0, m_bodyTop + item.y);
        if (item.docPage < 0) {
            item.doc->drawContents(&painter);
        } else {
            painter.translate(0, -item.docPage * m_bodyHeight);
            item.doc->drawContents(&painter, QRectF(0, item.docPage * m_bodyHeight, m_width, m_bodyHeight));
        }
        painter.restore();
    }
    if (m_footer) {
        painter.save();
        painter.translate(0, m_footerTop);
        m_footer->drawContents(&painter);
        painter.restore();
    }
    painter.restore();
}
