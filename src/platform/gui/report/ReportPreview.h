#pragma once

#include "platform/gui/report/ReportRun.h"

#include <QPageLayout>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;

// The preview window of a report: one page at a time, laid out when it is
// shown, so the first page shows as soon as it is laid out and a long list
// never holds more than one page. Meanwhile the rest of the report is laid out
// in short steps between the window's events to count its pages and to find
// where each page begins; the page count shows once known, and until then the
// pages found so far. It prints the whole report and saves it as a PDF. Not
// modal; it deletes itself when closed.
class ReportPreview : public QWidget
{
    Q_OBJECT

  public:
    // A run that has been checked (ReportRun::check).
    ReportPreview(ReportRun run, const QString &title);
    ~ReportPreview() override;

    int currentPage() const { return m_current; }
    // Pages found so far; the report's page count once pageCountKnown().
    int pagesFound() const { return int(m_starts.size()); }
    bool pageCountKnown() const { return m_countKnown; }
    // Where a page found so far begins.
    PageStart pageStart(int number) const { return m_starts.at(size_t(number - 1)); }
    // Shows that page (kept within the pages found so far), at its top.
    void showPage(int number);

    void printReport();
    void saveReportAsPdf();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    class PageView;

    void countSomePages();
    void setZoom(qreal zoom, bool fitWidth);
    void updateActions();

    ReportRun m_run;
    QPageLayout m_layout;
    // The printer and choices of the last print that did not go, for the retry.
    std::unique_ptr<QPrinter> m_printer;
    QSizeF m_pageSize; // printable area, layout pixels
    QToolBar *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    QLabel *m_pages = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    // Where each page found so far begins: m_starts[n - 1] for page n.
    std::vector<PageStart> m_starts{PageStart{}};
    bool m_countKnown = false;
    std::unique_ptr<ReportPager> m_counter;
    QTimer m_counting;
    int m_current = 0;
    qreal m_zoom = 1; // screen pixels per layout pixel
    bool m_fitWidth = true;
};
