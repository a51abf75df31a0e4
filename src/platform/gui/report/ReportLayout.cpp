#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportPaintDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QMap>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

QString escaped(const QString &value)
{
    QString html = value.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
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

// What a document paints but its text: the rules, fills and pictures of a
// block, kept to be painted again under other text. Kept as the painter's
// calls, not as a QPicture, whose replay through a stream costs more than
// the painting.
class Decorations
{
  public:
    struct State
    {
        QTransform transform;
        QPen pen;
        QBrush brush;
        QPointF brushOrigin;
        QPainter::RenderHints hints;
        qreal opacity = 1;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
    };
    struct Op
    {
        enum Kind { Rects, Lines, Path, Polygon, Polyline, Ellipse, Points, Pixmap, Image, TiledPixmap } kind;
        int state = 0;
        QList<QRectF> rects;
        QList<QLineF> lines;
        QPolygonF points;
        Qt::FillRule fill = Qt::OddEvenFill;
        QPainterPath path;
        QRectF target;
        QRectF source;
        QPointF offset;
        QPixmap pixmap;
        QImage image;
        Qt::ImageConversionFlags flags;
    };

    // Paints them with the painter's transform as their origin; the painter is left as it was.
    void paint(QPainter &painter) const
    {
        if (ops.empty())
            return;
        // Only what differs is set: each change of state costs the PDF writer.
        const State before{painter.transform(),       painter.pen(),         painter.brush(),
                           painter.brushOrigin(),     painter.renderHints(), painter.opacity(),
                           painter.compositionMode(), painter.background(),  painter.backgroundMode()};
        int applied = -1;
        for (const Op &op : ops) {
            if (op.state != applied) {
                apply(painter, states[size_t(op.state)], before.transform);
                applied = op.state;
            }
            switch (op.kind) {
            case Op::Rects:
                painter.drawRects(op.rects.constData(), int(op.rects.size()));
                break;
            case Op::Lines:
                painter.drawLines(op.lines.constData(), int(op.lines.size()));
                break;
            case Op::Path:
                painter.drawPath(op.path);
                break;
            case Op::Polygon:
                painter.drawPolygon(op.points, op.fill);
                break;
            case Op::Polyline:
                painter.drawPolyline(op.points);
                break;
            case Op::Ellipse:
                painter.drawEllipse(op.target);
                break;
            case Op::Points:
                painter.drawPoints(op.points);
                break;
            case Op::Pixmap:
                painter.drawPixmap(op.target, op.pixmap, op.source);
                break;
            case Op::Image:
                painter.drawImage(op.target, op.image, op.source, op.flags);
                break;
            case Op::TiledPixmap:
                painter.drawTiledPixmap(op.target, op.pixmap, op.offset);
                break;
            }
        }
        apply(painter, before, QTransform());
    }

    std::vector<State> states;
    std::vector<Op> ops;
    bool clipped = false; // the document clipped: these cannot stand for it

  private:
    static void apply(QPainter &painter, const State &s, const QTransform &origin)
    {
        const QTransform transform = s.transform * origin;
        if (painter.transform() != transform)
            painter.setTransform(transform);
        if (painter.pen() != s.pen)
            painter.setPen(s.pen);
        if (painter.brush() != s.brush)
            painter.setBrush(s.brush);
        if (painter.brushOrigin() != s.brushOrigin)
            painter.setBrushOrigin(s.brushOrigin);
        if (painter.renderHints() != s.hints) {
            painter.setRenderHints(QPainter::RenderHints(~0), false);
            painter.setRenderHints(s.hints, true);
        }
        if (painter.opacity() != s.opacity)
            painter.setOpacity(s.opacity);
        if (painter.compositionMode() != s.composition)
            painter.setCompositionMode(s.composition);
        if (painter.background() != s.background)
            painter.setBackground(s.background);
        if (painter.backgroundMode() != s.backgroundMode)
            painter.setBackgroundMode(s.backgroundMode);
    }
};

class DecorationEngine : public QPaintEngine
{
  public:
    explicit DecorationEngine(Decorations &out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &s) override
    {
        const DirtyFlags dirty = s.state();
        if (dirty & DirtyPen)
            m_state.pen = s.pen();
        if (dirty & DirtyBrush)
            m_state.brush = s.brush();
        if (dirty & DirtyBrushOrigin)
            m_state.brushOrigin = s.brushOrigin();
        if (dirty & DirtyBackground)
            m_state.background = s.backgroundBrush();
        if (dirty & DirtyBackgroundMode)
            m_state.backgroundMode = s.backgroundMode();
        if (dirty & DirtyTransform)
            m_state.transform = s.transform();
        if (dirty & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            m_out.clipped = m_out.clipped || s.isClipEnabled() || s.clipOperation() != Qt::NoClip;
        if (dirty & DirtyHints)
            m_state.hints = s.renderHints();
        if (dirty & DirtyCompositionMode)
            m_state.composition = s.compositionMode();
        if (dirty & DirtyOpacity)
            m_state.opacity = s.opacity();
        m_dirty = true;
    }
    // QPaintEngine hands integer rectangles, lines and points on to these.
    void drawRects(const QRectF *rects, int count) override
    {
        add(Decorations::Op::Rects).rects = QList<QRectF>(rects, rects + count);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        add(Decorations::Op::Lines).lines = QList<QLineF>(lines, lines + count);
    }
    void drawEllipse(const QRectF &r) override { add(Decorations::Op::Ellipse).target = r; }
    void drawPath(const QPainterPath &path) override { add(Decorations::Op::Path).path = path; }
    void drawPoints(const QPointF *points, int count) override
    {
        add(Decorations::Op::Points).points = QPolygonF(QList<QPointF>(points, points + count));
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        Decorations::Op &op =
            add(mode == PolylineMode ? Decorations::Op::Polyline : Decorations::Op::Polygon);
        op.points = QPolygonF(QList<QPointF>(points, points + count));
        op.fill = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        Decorations::Op &op = add(Decorations::Op::Pixmap);
        op.target = r;
        op.pixmap = pm;
        op.source = sr;
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr,
                   Qt::ImageConversionFlags flags) override
    {
        Decorations::Op &op = add(Decorations::Op::Image);
        op.target = r;
        op.image = image;
        op.source = sr;
        op.flags = flags;
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &s) override
    {
        Decorations::Op &op = add(Decorations::Op::TiledPixmap);
        op.target = r;
        op.pixmap = pm;
        op.offset = s;
    }
    void drawTextItem(const QPointF &, const QTextItem &) override {}

  private:
    Decorations::Op &add(Decorations::Op::Kind kind)
    {
        if (m_dirty) {
            m_out.states.push_back(m_state);
            m_dirty = false;
        }
        m_out.ops.push_back({});
        Decorations::Op &op = m_out.ops.back();
        op.kind = kind;
        op.state = int(m_out.states.size()) - 1;
        return op;
    }

    Decorations &m_out;
    Decorations::State m_state;
    bool m_dirty = true;
};

using DecorationDevice = ReportPaintDevice<DecorationEngine>;
// Large enough that no block is clipped by the device.
constexpr int kDecorationDeviceSize = 1 << 20;

// A character that stands in a place while the place's block is studied:
// one of the private use area, which no stored value reaching the fast path holds.
constexpr char16_t kFirstMarker = 0xE000;
constexpr int kMaxPlaces = 64;
// A run keeps this many shapes at most, so a list whose rows all differ
// holds no more than a few pages' worth of documents; past it, a row of a
// new shape gets a document of its own.
constexpr int kMaxShapes = 256;

// A value the document would show as its plain text: no blank that HTML folds,
// no character it treats apart; a line break is one inside the text.
bool plainValue(const QString &value)
{
    if (value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' ')) ||
        value.startsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\n')) ||
        value.endsWith(QLatin1Char('\r')))
        return false;
    QChar before;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20) {
            const bool lineBreak =
                u == '\n' || (u == '\r' && i + 1 < value.size() && value.at(i + 1) == u'\n');
            if (!lineBreak || before == QLatin1Char(' ') ||
                (u == '\n' && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(' ')))
                return false;
        } else if (u == ' ' && before == QLatin1Char(' ')) {
            return false;
        } else if ((u >= 0x7f && u <= 0x9f) || (u >= 0xE000 && u <= 0xF8FF) || u == 0x2028 || u == 0x2029 ||
                   u == 0xFFFC || u == 0xFEFF) {
            return false;
        }
        before = c;
    }
    return true;
}

} // namespace

// One row's detail block laid out through a shape seen before: its text
// blocks set anew, everything else taken from the shape.
struct RowShape;
struct ShapedRow
{
    std::shared_ptr<const RowShape> shape;
    std::vector<std::unique_ptr<QTextLayout>> texts; // one for each block holding a place
    qreal height() const;
    void paint(QPainter &painter) const;
};

// A laid-out detail block for rows whose places are filled alike (the same
// places empty) and whose texts break into lines of the same heights: every
// such block has the same frames, cells and rules at the same places, so only
// its texts differ.
struct RowShape
{
    std::shared_ptr<QTextDocument> doc; // a real row's, laid out as usual
    Decorations decorations;            // what the document paints but its text
    qreal height = 0;
    struct Block
    {
        QPointF offset;  // where the block's layout is drawn from
        int placed = -1; // its place-holding block's number, or -1: text of the template alone
        const QTextLayout *fixed = nullptr; // the template's own text, laid out in the document
        std::vector<QPointF> lines;         // where each line of a place-holding block goes
        QPointF position;                   // the block layout's own position
    };
    std::vector<Block> blocks;
};

qreal ShapedRow::height() const
{
    return shape->height;
}

void ShapedRow::paint(QPainter &painter) const
{
    shape->decorations.paint(painter);
    // As the document draws a block: in the palette's text colour, unless the text sets its own.
    static const QColor textColour =
        QAbstractTextDocumentLayout::PaintContext().palette.color(QPalette::Text);
    const QPen pen = painter.pen();
    painter.setPen(textColour);
    for (const RowShape::Block &block : shape->blocks) {
        if (block.placed >= 0)
            texts[size_t(block.placed)]->draw(&painter, block.offset);
        else
            block.fixed->draw(&painter, block.offset);
    }
    painter.setPen(pen);
}

// Lays detail blocks out from the shapes of rows laid out before, a document
// of its own for a row only when its shape is new. A row is given a document
// of its own as before wherever the shapes could differ from it: a value
// that HTML would not show as plain text, a text running right to left, a
// word wider than its cell; and a template whose blocks are not simple
// enough (a place outside the text, inline pictures, decorated text, tables
// whose columns share out room by their content) is laid out a row at a time.
class RowShapes
{
  public:
    RowShapes(const ReportText &text,
              std::function<std::unique_ptr<QTextDocument>(const QString &)> makeDocument)
        : m_text(text), m_makeDocument(std::move(makeDocument))
    {
    }

    // The row laid out; nothing when it needs a document of its own.
    std::shared_ptr<const ShapedRow> layout(const QStringList &row);

  private:
    // The text blocks of the detail for one set of filled places.
    struct Family
    {
        bool usable = false;
        struct Segment
        {
            int place = -1; // or a text of the template
            QString text;
            QTextCharFormat format;
            bool joinsPrevious = false; // of the same format as the segment before
        };
        struct Placed
        {
            int block = 0; // its number in the document's order
            std::vector<Segment> segments;
            QTextOption option;
            qreal width = 0;
            // The font of a block of one format that sets nothing but the font:
            // laid out in that font alone, without formats to resolve.
            std::optional<QFont> font;
        };
        std::vector<Placed> placed;
        int blocks = 0;
        QFont font;
        QHash<QByteArray, std::shared_ptr<RowShape>> shapes;
    };

    Family makeFamily(const ReportText::Values &values) const;
    std::shared_ptr<RowShape> makeShape(Family &family, const QString &html,
                                        const std::vector<std::unique_ptr<QTextLayout>> &texts) const;

    const ReportText &m_text;
    std::function<std::unique_ptr<QTextDocument>(const QString &)> m_makeDocument;
    QHash<quint64, Family> m_families;
    ReportText::Values m_values;
    int m_shapeCount = 0;
    bool m_disabled = false;
};

RowShapes::Family RowShapes::makeFamily(const ReportText::Values &values) const
{
    Family family;
    const auto doc = m_makeDocument(m_text.detailHtml(values, [&values](int place, const QString &value) {
        return value.isEmpty() ? QString() : QString(QChar(char16_t(kFirstMarker + place)));
    }));
    // Tables whose columns take their room from their content would move with it.
    QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    while (!frames.isEmpty()) {
        QTextFrame *frame = frames.takeLast();
        const auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            return family;
        const QTextTableFormat format = table->format();
        if (format.width().type() == QTextLength::VariableLength)
            return family;
        const QList<QTextLength> widths = format.columnWidthConstraints();
        int variable = int(table->columns() - widths.size());
        for (const QTextLength &width : widths)
            variable += width.type() == QTextLength::VariableLength;
        if (variable > 1)
            return family;
        frames += frame->childFrames();
    }
    std::vector<int> seen(size_t(values.shown.size()), 0);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++family.blocks) {
        Family::Placed placed;
        placed.block = family.blocks;
        bool hasPlace = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.fontUnderline() || format.fontOverline() || format.fontStrikeOut() ||
                format.hasProperty(QTextFormat::BackgroundBrush) ||
                format.hasProperty(QTextFormat::TextOutline) || format.isImageFormat() ||
                format.objectType() != QTextFormat::NoObject)
                return family;
            const QString text = fragment.text();
            QString literal;
            for (const QChar c : text) {
                if (c == QChar::ObjectReplacementCharacter)
                    return family;
                const int place = c.unicode() - kFirstMarker;
                if (place < 0 || place >= int(seen.size())) {
                    literal += c;
                    continue;
                }
                if (!literal.isEmpty())
                    placed.segments.push_back({-1, literal, format});
                literal.clear();
                placed.segments.push_back({place, QString(), format});
                ++seen[size_t(place)];
                hasPlace = true;
            }
            if (!literal.isEmpty())
                placed.segments.push_back({-1, literal, format});
        }
        if (!hasPlace)
            continue;
        bool oneFormat = true;
        for (size_t i = 1; i < placed.segments.size(); ++i) {
            placed.segments[i].joinsPrevious = placed.segments[i].format == placed.segments[i - 1].format;
            oneFormat = oneFormat && placed.segments[i].joinsPrevious;
        }
        const QMap<int, QVariant> properties = placed.segments.front().format.properties();
        const bool fontAlone = std::all_of(properties.keyBegin(), properties.keyEnd(), [](int key) {
            return key >= QTextFormat::FirstFontProperty && key <= QTextFormat::LastFontProperty;
        });
        if (oneFormat && fontAlone)
            placed.font = placed.segments.front().format.font().resolve(doc->defaultFont());
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() != 1)
            return family;
        placed.option = layout->textOption();
        placed.width = layout->lineAt(0).width();
        family.placed.push_back(std::move(placed));
    }
    // Each filled place in the text once: a place in markup (an attribute) is not text.
    for (size_t place = 0; place < seen.size(); ++place) {
        if (seen[place] != (values.shown[place].isEmpty() ? 0 : 1))
            return family;
    }
    family.font = doc->defaultFont();
    family.usable = true;
    return family;
}

std::shared_ptr<RowShape> RowShapes::makeShape(Family &family, const QString &html,
                                               const std::vector<std::unique_ptr<QTextLayout>> &texts) const
{
    auto shape = std::make_shared<RowShape>();
    shape->doc = m_makeDocument(html);
    QTextDocument &doc = *shape->doc;
    shape->height = doc.size().height();
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    size_t next = 0;
    int number = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++number) {
        const QTextLayout *lines = block.layout();
        RowShape::Block placed;
        placed.offset = layout->blockBoundingRect(block).topLeft() - lines->boundingRect().topLeft();
        placed.position = lines->position();
        if (next < family.placed.size() && family.placed[next].block == number) {
            // The row's own lines must be the document's, break for break.
            const QTextLayout &own = *texts[next];
            if (block.text() != own.text() || lines->lineCount() != own.lineCount())
                return nullptr;
            for (int i = 0; i < own.lineCount(); ++i) {
                const QTextLine mine = own.lineAt(i);
                const QTextLine theirs = lines->lineAt(i);
                if (mine.textStart() != theirs.textStart() || mine.textLength() != theirs.textLength() ||
                    mine.height() != theirs.height() || mine.width() != theirs.width())
                    return nullptr;
                placed.lines.push_back(theirs.position());
            }
            placed.placed = int(next++);
        } else {
            placed.fixed = lines;
        }
        shape->blocks.push_back(std::move(placed));
    }
    if (number != family.blocks || next != family.placed.size())
        return nullptr;
    DecorationDevice device(QSize(kDecorationDeviceSize, kDecorationDeviceSize), int(kLayoutDpi),
                            shape->decorations);
    QPainter painter(&device);
    doc.drawContents(&painter);
    painter.end();
    return shape->decorations.clipped ? nullptr : shape;
}

std::shared_ptr<const ShapedRow> RowShapes::layout(const QStringList &row)
{
    if (m_disabled)
        return nullptr;
    m_text.detailValues(row, m_values);
    const QStringList &shown = m_values.shown;
    if (shown.size() > kMaxPlaces) {
        m_disabled = true;
        return nullptr;
    }
    quint64 filled = 0;
    for (int place = 0; place < shown.size(); ++place) {
        if (shown[place].isEmpty())
            continue;
        if (!plainValue(shown[place]))
            return nullptr;
        filled |= quint64(1) << place;
    }
    auto found = m_families.find(filled);
    if (found == m_families.end()) {
        if (m_families.size() >= kMaxShapes)
            return nullptr;
        found = m_families.insert(filled, makeFamily(m_values));
    }
    Family &family = *found;
    if (!family.usable)
        return nullptr;

    auto shaped = std::make_shared<ShapedRow>();
    shaped->texts.reserve(family.placed.size());
    QByteArray key;
    const auto keep = [&key](auto number) {
        key.append(reinterpret_cast<const char *>(&number), sizeof number);
    };
    for (const Family::Placed &placed : family.placed) {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        formats.reserve(qsizetype(placed.segments.size()));
        for (const Family::Segment &segment : placed.segments) {
            const qsizetype start = text.size();
            if (segment.place < 0) {
                text += segment.text;
            } else {
                QString value = shown[segment.place];
                if (value.contains(QLatin1Char('\n'))) {
                    value.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
                    value.replace(QLatin1Char('\n'), QChar::LineSeparator);
                }
                text += value;
            }
            // One range for text of one format, as the document keeps it: a range is painted apart.
            if (placed.font)
                continue;
            if (segment.joinsPrevious)
                formats.back().length += int(text.size() - start);
            else
                formats.append({int(start), int(text.size() - start), segment.format});
        }
        if (text.isRightToLeft())
            return nullptr;
        auto layout =
            std::make_unique<QTextLayout>(text, placed.font ? *placed.font : family.font, layoutDevice());
        if (!placed.font)
            layout->setFormats(formats);
        layout->setTextOption(placed.option);
        // The glyphs shaped for the layout are kept for painting, which would shape them again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
            line.setLineWidth(placed.width);
        layout->endLayout();
        // A word wider than its cell would widen the cell's column.
        if (layout->minimumWidth() > placed.width)
            return nullptr;
        keep(layout->lineCount());
        for (int i = 0; i < layout->lineCount(); ++i)
            keep(layout->lineAt(i).height());
        shaped->texts.push_back(std::move(layout));
    }
    auto known = family.shapes.find(key);
    if (known == family.shapes.end()) {
        if (m_shapeCount >= kMaxShapes)
            return nullptr;
        ++m_shapeCount;
        // A shape the row's own document does not follow is kept as none:
        // rows of it get documents of their own.
        known =
            family.shapes.insert(key, makeShape(family,
                                                m_text.detailHtml(m_values,
                                                                  [](int, const QString &value) {
                                                                      return ReportText::escapedValue(value);
                                                                  }),
                                                shaped->texts));
    }
    const std::shared_ptr<RowShape> &shape = *known;
    if (!shape)
        return nullptr;
    for (const RowShape::Block &block : shape->blocks) {
        if (block.placed < 0)
            continue;
        QTextLayout &layout = *shaped->texts[size_t(block.placed)];
        layout.setPosition(block.position);
        for (int i = 0; i < layout.lineCount(); ++i)
            layout.lineAt(i).setPosition(block.lines[size_t(i)]);
    }
    shaped->shape = shape;
    return shaped;
}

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

// A stored value as it is stored: blanks that HTML would fold or drop at
// the ends are kept (only there, so the common value costs nothing more).
QString ReportText::escapedValue(const QString &value)
{
    const bool foldable = value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' ')) ||
                          value.contains(QLatin1String("  "));
    return foldable ? QStringLiteral("<span style=\"white-space: pre-wrap;\">") + escaped(value) +
                          QStringLiteral("</span>")
                    : escaped(value);
}

QString ReportText::shown(const Piece &piece, const QStringList *row, int page) const
{
    if (piece.kind == Piece::Page)
        return QString::number(page);
    const QString value = row && piece.column >= 0 ? row->at(piece.column) : QString();
    if (piece.kind == Piece::Month) {
        bool ok = false;
        const int month = value.trimmed().toInt(&ok);
        if (ok && month >= 1 && month <= 12)
            return m_months[month - 1];
    } else if (piece.kind == Piece::Date) {
        const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            return QLocale::system().toString(date, QLocale::ShortFormat);
    }
    return value;
}

QString ReportText::fill(const Line &line, const QStringList *row, int page) const
{
    QString out;
    bool anyValue = false;
    for (const Piece &piece : line.pieces) {
        if (piece.kind == Piece::Literal) {
            out += piece.text;
            continue;
        }
        // Blanks are shown as stored, but a line of them alone holds nothing.
        if (piece.kind != Piece::Page)
            anyValue = anyValue || (row && piece.column >= 0 && !row->at(piece.column).trimmed().isEmpty());
        out += escapedValue(shown(piece, row, page));
    }
    return line.optional && !anyValue ? QString() : out;
}

void ReportText::detailValues(const QStringList &row, Values &values) const
{
    values.shown.clear();
    values.lineShown.clear();
    for (const Line &line : m_detail) {
        bool anyValue = false;
        qsizetype count = 0;
        for (const Piece &piece : line.pieces) {
            if (piece.kind == Piece::Literal)
                continue;
            if (piece.kind != Piece::Page)
                anyValue = anyValue || (piece.column >= 0 && !row.at(piece.column).trimmed().isEmpty());
            values.shown << shown(piece, &row, 0);
            ++count;
        }
        const bool printed = !line.optional || anyValue;
        // A line not printed shows none of its values.
        for (qsizetype i = values.shown.size() - count; !printed && i < values.shown.size(); ++i)
            values.shown[i].clear();
        values.lineShown.push_back(printed);
    }
}

QString ReportText::detailHtml(const Values &values,
                               const std::function<QString(int place, const QString &value)> &placeHtml) const
{
    QString html;
    int place = 0;
    for (size_t l = 0; l < m_detail.size(); ++l) {
        for (const Piece &piece : m_detail[l].pieces) {
            if (piece.kind == Piece::Literal) {
                if (values.lineShown[l])
                    html += piece.text;
            } else {
                if (values.lineShown[l])
                    html += placeHtml(place, values.shown[place]);
                ++place;
            }
        }
        html += QLatin1Char('\n');
    }
    return html;
}

QString ReportText::detailHtml(const QStringList &row) const
{
    Values values;
    detailValues(row, values);
    return detailHtml(values, [](int, const QString &value) { return escapedValue(value); });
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

static bool &shapesUsed()
{
    static bool used = true;
    return used;
}

void ReportPages::setShapesUsed(bool used)
{
    shapesUsed() = used;
}

QSizeF ReportPages::layoutPageSize(const QPageLayout &layout)
{
    return layout.paintRect(QPageLayout::Point).size() * (kLayoutDpi / 72.0);
}

ReportPages::ReportPages(const ReportText &text, QSizeF pageSize, const PageStart &start, int firstPageNumber,
                         NextRow nextRow)
    : m_text(text), m_nextRow(std::move(nextRow)),
      m_shapes(std::make_unique<RowShapes>(text, [this](const QString &html) { return makeDocument(html); })),
      m_width(pageSize.width()), m_rowsRead(start.row), m_pageNumber(firstPageNumber - 1)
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

void ReportPages::updateEdge(std::shared_ptr<QTextDocument> &doc, QString &html,
                             const QString &pageHtml) const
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
    if (auto shaped = shapesUsed() ? m_shapes->layout(row) : nullptr;
        shaped && shaped->height() <= m_bodyHeight) {
        m_pending = Pending{nullptr, std::move(shaped), m_rowsRead++, 0, 0};
        ++m_rowsShaped;
        return true;
    }
    const QString html = m_text.detailHtml(row);
    Pending pending{makeDocument(html), nullptr, m_rowsRead++, 0, 0};
    const ReportTemplate &report = m_text.report();
    for (double points = report.fontPoints - 0.5; report.shrinkPoints > 0 && points >= report.shrinkPoints &&
                                                  pending.doc->size().height() > m_bodyHeight;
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
            const qreal height = block.shaped ? block.shaped->height() : block.doc->size().height();
            if (hasContent && y + height > m_bodyHeight) {
                m_next = PageStart{block.row, 0};
                return true;
            }
            m_page.m_items.push_back({block.doc, block.shaped, y, -1});
            y += height;
        } else {
            if (hasContent) {
                m_next = PageStart{block.row, block.piece};
                return true;
            }
            m_page.m_items.push_back({block.doc, nullptr, 0, block.piece});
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
        if (item.shaped) {
            item.shaped->paint(painter);
        } else if (item.docPage < 0) {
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
