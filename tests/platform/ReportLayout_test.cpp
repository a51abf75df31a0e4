// Pages laid out through the shapes of earlier rows paint what a document per row paints.

#include "data/Connection.h"
#include "platform/gui/report/ReportLayout.h"
#include "platform/gui/report/ReportPaintDevice.h"
#include "platform/gui/report/ReportQuery.h"
#include "platform/gui/report/ReportRun.h"
#include "platform/gui/report/ReportTemplate.h"
#include "support/ProgramFolderFixture.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <gtest/gtest.h>

namespace {

// Builds an absolute path under the source tree's resources folder from the compile-time
// ZEMBRA_SOURCE_DIR prefix, so a template such as "lista.rpt" loads whatever the working directory
// is.
QString resource(const char *name)
{
    return QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/") + QLatin1String(name);
}

// What reaches a paint engine, in device coordinates, as sortable lines:
// painting order may differ, what is painted and where may not.
class RecordingEngine : public QPaintEngine
{
  public:
    // Claiming every feature keeps QPainter from emulating primitives the engine lacks, so the
    // recorded calls are the ones the report makes rather than a breakdown of them.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only transform, pen and brush are tracked. The draw calls read them, so each recorded line
    // shows the state in force when it was drawn. Clip and other state changes are ignored.
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
        if (s.state() & DirtyPen)
            m_pen = s.pen();
        if (s.state() & DirtyBrush)
            m_brush = s.brush();
    }
    // The font comes from the text item, not the painter state. The origin is mapped through the
    // current transform, so the same text at the same device spot records the same line whatever
    // transform the layout used to reach it.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFont font = item.font();
        add(QStringLiteral("text %1 %2 %3 %4 %5 %6")
                .arg(item.text(), point(m_transform.map(p)), font.family())
                .arg(font.pointSizeF())
                .arg(font.weight())
                .arg(m_pen.color().name()));
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QStringLiteral("rect"), m_transform.mapRect(rects[i]));
    }
    // A line is stored as the rectangle from its first point to its second, which keeps its
    // direction in the text.
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(QStringLiteral("line"),
                  QRectF(m_transform.map(lines[i].p1()), m_transform.map(lines[i].p2())));
    }
    // A path is compared only by its mapped bounding box and styling, so two different outlines
    // with the same extent record the same line.
    void drawPath(const QPainterPath &path) override
    {
        shape(QStringLiteral("path"), m_transform.map(path).boundingRect());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        shape(QStringLiteral("polygon"),
              m_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect());
    }
    // Only where a pixmap lands is recorded, not what it shows.
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        shape(QStringLiteral("pixmap"), m_transform.mapRect(r));
    }

    // Public so the test can clear and read it once per page.
    QStringList painted;

  private:
    static QString point(const QPointF &p)
    {
        // Two decimals, so 12.3456 becomes "12.35" and position differences below half a hundredth
        // of a device unit do not count.
        return QStringLiteral("%1,%2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
    }
    void shape(const QString &kind, const QRectF &r)
    {
        // The brush style is written as its enum number, so a solid and a no-brush shape of the
        // same colour still differ.
        add(QStringLiteral("%1 %2 %3 pen %4 %5 brush %6 %7")
                .arg(kind, point(r.topLeft()), point(r.bottomRight()), m_pen.color().name())
                .arg(m_pen.widthF())
                .arg(m_brush.style())
                .arg(m_brush.color().name()));
    }
    void add(const QString &line) { painted << line; }
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

using RecordingDevice = ReportPaintDevice<RecordingEngine>;

// A contact by column name; the rest empty.
using Contact = QHash<QString, QString>;

// Rows that take every path: the usual, fields left empty in several
// combinations, line breaks, notes over several lines, blanks HTML would fold,
// markup, a word wider than its cell, right-to-left and far-eastern text.
const std::vector<Contact> kContacts = {
    {{"Nome", "Ana Silva"},
     {"Telefone1", "210000001"},
     {"Telemovel1", "910000001"},
     {"Email1", "ana@exemplo.pt"},
     {"Dia", "3"},
     {"Mes", "4"},
     {"Ano", "1980"},
     {"Morada", "Rua A, 1\n1000-001 Lisboa"},
     {"Obs", "cliente desde março, ligar antes das dez horas"}},
    {{"Nome", "Bruno Costa"},
     {"Telefone1", "210000002"},
     {"Telefone2", "220000002"},
     {"Fax", "210999002"},
     {"Obs",
      "reunião às terças prefere e-mail encomenda pendente fatura enviada aniversário da filha em março "
      "contacto através da receção não esquecer orçamento revisto Lisboa Porto Évora reunião às terças "
      "prefere e-mail encomenda pendente fatura enviada aniversário da filha"}},
    {{"Nome", "Carla Dias"}, {"Telefone1", "210000003"}, {"Morada", "Rua C, 3\r\n3000-789 Coimbra"}},
    {{"Nome", "Diogo  Esteves "}, {"Telefone1", " 210000004"}, {"Obs", "two  blanks"}},
    {{"Nome", "Élodie <&> \"Fonseca\""}, {"Telemovel2", "930000005"}, {"Website", "http://www.exemplo.pt"}},
    {{"Nome", "Gonçalo Alvesdasilvapereiradacostaesousaferreiramartinsdeoliveira"},
     {"Email2", "umenderecomuitolongoquenaocabenasuaceluladeformanenhuma@trabalho.exemplo.pt"}},
    {{"Nome", "שרה כהן"}, {"Telefone1", "210000007"}},
    {{"Nome", "王小明"}, {"Telefone1", "210000008"}, {"Obs", "会议在星期二"}},
    {{"Nome", "Helena\tGomes"}, {"Mes", "13"}, {"Dia", "1"}},
    {{"Nome", "Inês Lopes"},
     {"Telefone1", "210000010"},
     {"Telemovel1", "910000010"},
     {"Email1", "ines@exemplo.pt"},
     {"Dia", "3"},
     {"Mes", "4"},
     {"Ano", "1980"},
     {"Morada", "Rua I, 10\n1000-001 Lisboa"},
     {"Obs", "cliente desde abril, ligar depois das dez horas"}},
    {{"Nome", "   "}, {"Fax", "x"}},
};

struct LayoutCase
{
    const char *templateName;
};

class ReportLayoutTest : public ProgramFolderTest, public ::testing::WithParamInterface<LayoutCase>
{
  protected:
    void TearDown() override
    {
        // The shapes switch is set through ReportPages itself, not an instance, and paint()
        // changes it. Restoring it here keeps tests that run later from inheriting the off
        // setting.
        ReportPages::setShapesUsed(true);
        ProgramFolderTest::TearDown();
    }

    struct Painted
    {
        // Sorting makes equal pages compare equal even when lines were painted in a different
        // order.
        std::vector<QStringList> pages; // each sorted
        // Row index where the page after this one begins, or -1 when there is none.
        std::vector<qint64> pageStarts;
        qint64 rowsShaped = 0;
    };

    // The report's pages over the contacts repeated, painted as a printer at 1200 dpi paints them.
    Painted paint(const ReportTemplate &report, bool shapes)
    {
        // Set before ReportPages is built, so the whole run lays out either way.
        ReportPages::setShapesUsed(shapes);
        Connection db(databasePath());
        const auto query = ReportQuery::build(db, report, QString(), QString(), nullptr);
        EXPECT_TRUE(query);
        const ReportText text(report, *query, {}, reportText);
        size_t next = 0;
        // 11 contacts times 6 gives 66 rows, so every kind of row comes back several times after
        // its first layout.
        const size_t rows = kContacts.size() * 6;
        ReportPages pages(text, ReportPages::layoutPageSize(report.pageLayout()), {}, 1,
                          [&](QStringList &row) {
                              if (next == rows)
                                  return false;
                              const Contact &contact = kContacts[next++ % kContacts.size()];
                              row.clear();
                              for (const QString &field : query->fields())
                                  row << contact.value(field.section(QLatin1Char('.'), 1));
                              return true;
                          });
        Painted out;
        RecordingDevice device(QSize(20000, 20000), 1200);
        QPainter painter(&device);
        while (pages.nextPage()) {
            // Cleared per page so each stored list holds one page only.
            device.engine.painted.clear();
            // The factor turns the layout's units into this device's 1200 dpi pixels.
            pages.paint(painter, 1200 / ReportPages::layoutDpi);
            device.engine.painted.sort();
            out.pages.push_back(device.engine.painted);
            // nextStart() is null after the last page, recorded as -1.
            out.pageStarts.push_back(pages.nextStart() ? pages.nextStart()->row : -1);
        }
        out.rowsShaped = pages.rowsShaped();
        return out;
    }
};

TEST_P(ReportLayoutTest, RowsLaidOutThroughShapesPaintWhatADocumentOfTheirOwnPaints)
{
    const auto report = ReportTemplate::load(resource(GetParam().templateName), nullptr);
    ASSERT_TRUE(report);
    // The same template and rows are painted twice, once with shapes off and once with them on.
    const Painted documents = paint(*report, false);
    const Painted shaped = paint(*report, true);
    EXPECT_EQ(documents.rowsShaped, 0);
    // Most rows take a shape; those that cannot go on with documents of their own.
    EXPECT_GT(shaped.rowsShaped, qint64(kContacts.size() * 6 / 2));
    EXPECT_LT(shaped.rowsShaped, qint64(kContacts.size() * 6));
    // Asserted, not expected, because the page loop below indexes both runs by the documents run's
    // page count.
    ASSERT_EQ(shaped.pageStarts, documents.pageStarts);
    ASSERT_GT(documents.pages.size(), size_t(1));
    for (size_t page = 0; page < documents.pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        QStringList onlyShaped, onlyDocuments;
        // contains() ignores how often a line occurs, so these two lists catch lines present in
        // only one run. The size check below catches the counts differing.
        for (const QString &line : shaped.pages[page])
            if (!documents.pages[page].contains(line))
                onlyShaped << line;
        for (const QString &line : documents.pages[page])
            if (!shaped.pages[page].contains(line))
                onlyDocuments << line;
        EXPECT_EQ(onlyShaped, QStringList());
        EXPECT_EQ(onlyDocuments, QStringList());
        EXPECT_EQ(shaped.pages[page].size(), documents.pages[page].size());
        // Requires more than 10 lines, so two empty or near-empty pages cannot pass by agreeing.
        EXPECT_GT(documents.pages[page].size(), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ReportLayoutTest, ::testing::Values(LayoutCase{"lista.rpt"}, LayoutCase{"memo.rpt"}),
    [](const auto &info) {
        // Names each instance after the template without its extension, e.g. "lista.rpt" gives
        // "lista".
        return QString::fromLatin1(info.param.templateName).section(u'.', 0, 0).toStdString();
    });

} // namespace
