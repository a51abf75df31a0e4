#pragma once

#include "platform/gui/report/ReportQuery.h"
#include "platform/gui/report/ReportTemplate.h"

#include <QDate>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPageLayout;
class QPainter;
class QTextDocument;
class RowShapes;
struct ShapedRow;

// The texts of one run: the template's places filled from a row, the
// parameter fields and the interface texts.
class ReportText
{
  public:
    // params: field name -> text, as the caller set them. texts: interface text by id.
    ReportText(const ReportTemplate &report, const ReportQuery &query, const QHash<QString, QString> &params,
               std::function<QString(int)> texts);

    QString detailHtml(const QStringList &row) const;
    QString headerHtml(int page) const;
    QString footerHtml(int page) const;

    // The exported columns' headings.
    QStringList headings() const;

    // The detail's places filled from a row: the value each place shows
    // (place by place, line after line), and whether each line prints.
    struct Values
    {
        QStringList shown;
        std::vector<bool> lineShown;
    };
    void detailValues(const QStringList &row, Values &values) const;
    // The detail's HTML with these values, each place's value set in as
    // placeHtml gives it: escaped, or anything the caller stands in for it.
    QString detailHtml(const Values &values,
                       const std::function<QString(int place, const QString &value)> &placeHtml) const;
    static QString escapedValue(const QString &value);

    const ReportTemplate &report() const { return m_report; }

  private:
    struct Piece
    {
        enum Kind { Literal, Field, Month, Date, Page } kind = Literal;
        QString text; // literal text, or an already filled parameter / interface text
        int column = -1;
    };
    struct Line
    {
        std::vector<Piece> pieces;
        bool optional = false; // printed only when one of its fields has a value
    };

    Line compile(const QString &html) const;
    QString fill(const Line &line, const QStringList *row, int page) const;
    QString shown(const Piece &piece, const QStringList *row, int page) const;
    QString paramText(const QString &name) const;

    const ReportTemplate &m_report;
    const ReportQuery &m_query;
    QHash<QString, QString> m_params;
    std::function<QString(int)> m_texts;
    Line m_header;
    Line m_footer;
    std::vector<Line> m_detail;
    QStringList m_months; // parameter texts of mes01..mes12
};

// Where a page begins: a row (counted from 0 in the run's order), and the
// piece of that row's block when the block is taller than a page.
struct PageStart
{
    qint64 row = 0;
    int piece = 0;
};

// One page laid out: it holds its texts and paints without the run.
class LaidOutPage
{
  public:
    // Paints the page, its printable area's top left at the painter's origin,
    // scale: device pixels per layout pixel.
    void paint(QPainter &painter, qreal scale) const;

  private:
    friend class ReportPages;
    struct Item
    {
        std::shared_ptr<QTextDocument> doc; // or
        std::shared_ptr<const ShapedRow> shaped;
        qreal y = 0;
        int docPage = -1; // -1: the whole block; else the piece of a block taller than a page
    };
    std::shared_ptr<QTextDocument> m_header; // none for a template without one
    std::shared_ptr<QTextDocument> m_footer;
    std::vector<Item> m_items;
    qreal m_width = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyHeight = 0;
    qreal m_footerTop = 0;
};

// Lays the rows of a run out on pages, one page at a time: a long list never
// holds more than one page of laid-out text. A row whose block has the shape
// of one laid out before (the same places filled, its texts breaking into
// lines of the same heights) is laid out as that one with only its texts set
// anew; any other row gets a document of its own. A detail block moves whole to the
// next page when it does not fit; one taller than a page flows over as many
// pages as it needs, breaking between lines, unless the template shrinks it
// to fit one page. Laid out from the start of any
// page, the pages come out as they do from the first.
class ReportPages
{
  public:
    // Gives the next row's values; false at the end.
    using NextRow = std::function<bool(QStringList &row)>;

    // pageSize: the printable area in layout pixels (96 per inch, see
    // layoutPageSize). Rows are read from start.row on; the first page laid
    // out is numbered firstPageNumber.
    ReportPages(const ReportText &text, QSizeF pageSize, const PageStart &start, int firstPageNumber,
                NextRow nextRow);
    ~ReportPages();

    // Lays out the next page; false when the report has no more pages. The
    // first call always gives a page, an empty one for a report without rows.
    bool nextPage();
    int pageNumber() const { return m_pageNumber; }
    // Where the page after the one laid out begins; nothing when it was the last.
    const std::optional<PageStart> &nextStart() const { return m_next; }
    // The page laid out; see LaidOutPage::paint. Its header and footer are
    // set when it is asked for: counting pages needs neither.
    const LaidOutPage &page() const;
    void paint(QPainter &painter, qreal scale) const { page().paint(painter, scale); }

    // The rows laid out so far through the shape of a row before (see RowShapes
    // in the source), not through a document of their own.
    qint64 rowsShaped() const { return m_rowsShaped; }
    // The rows read so far, counted from the run's first: start.row and those read since.
    qint64 rowsRead() const { return m_rowsRead; }
    // Test seam: while false, every row gets a document of its own, as the
    // shapes must paint it.
    static void setShapesUsed(bool used);

    // Blocks are laid out at this many dots per inch, as on a screen, whatever
    // the device: lengths in the templates' HTML mean what they mean on screen.
    static constexpr qreal layoutDpi = 96;
    // The printable area of a page layout in layout pixels.
    static QSizeF layoutPageSize(const QPageLayout &layout);

  private:
    // A row read but not yet wholly placed.
    struct Pending
    {
        std::shared_ptr<QTextDocument> doc; // or
        std::shared_ptr<const ShapedRow> shaped;
        qint64 row = 0;
        int piece = 0;
        int pieces = 0; // 0: a block that fits on a page
    };

    std::unique_ptr<QTextDocument> makeDocument(const QString &html, double points = 0) const;
    // The header's or footer's document for a page: the one before while its text is the same.
    void updateEdge(std::shared_ptr<QTextDocument> &doc, QString &html, const QString &pageHtml) const;
    bool readRow();

    const ReportText &m_text;
    NextRow m_nextRow;
    std::unique_ptr<RowShapes> m_shapes;
    qreal m_width = 0;
    qreal m_bodyHeight = 0;
    mutable QString m_headerHtml;
    mutable QString m_footerHtml;
    qint64 m_rowsRead = 0;
    qint64 m_rowsShaped = 0;
    int m_pageNumber = 0;
    bool m_started = false;
    bool m_ended = false;
    std::optional<Pending> m_pending;
    std::optional<PageStart> m_next;
    mutable LaidOutPage m_page;
};
