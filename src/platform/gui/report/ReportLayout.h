#pragma once

#include "platform/gui/report/ReportQuery.h"
#include "platform/gui/report/ReportTemplate.h"

#include <QDate>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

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

    // The exported columns: headings, and a row's values (text, or a QDate
    // for a date column whose day, month and year make a date).
    QStringList headings() const;
    std::vector<QVariant> exportRow(const QStringList &row) const;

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

// Lays the rows of a run out on pages and paints each page as soon as it is
// full, so a long list never holds more than one page of laid-out text. A
// detail block moves whole to the next page when it does not fit; one taller
// than a page flows over as many pages as it needs, breaking between lines.
class ReportPages
{
  public:
    // The painter is active on the device, whose page layout is the template's.
    // pageLimit: a row that would start page pageLimit + 1 is refused (0 = no limit).
    ReportPages(const ReportText &text, QPagedPaintDevice &device, QPainter &painter, int firstPageNumber = 1,
                int pageLimit = 0);
    ~ReportPages();

    // Places a row; false (row not placed) when it would start a page past the limit.
    bool addRow(const QStringList &row);
    // Paints the page in progress (also an empty first page, so a run always has one).
    void finish();
    int pagesPainted() const { return m_painted; }

  private:
    struct Item
    {
        std::shared_ptr<QTextDocument> doc;
        qreal y = 0;
        int docPage = -1; // -1: the whole block; else the piece of a block taller than a page
    };

    std::unique_ptr<QTextDocument> makeDocument(const QString &html) const;
    void paintPage();

    const ReportText &m_text;
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    int m_pageNumber;
    int m_pageLimit;
    int m_painted = 0;
    qreal m_scale = 1; // device pixels per layout pixel
    qreal m_width = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyHeight = 0;
    qreal m_footerTop = 0;
    qreal m_y = 0;
    bool m_pageHasContent = false;
    std::vector<Item> m_items;
};
