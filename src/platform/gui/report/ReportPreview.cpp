/*
 * Shows a report run one laid-out page at a time in a window, where the user can step through
 * pages, zoom, print or save a PDF. m_starts holds the PageStart of each page found so far, page
 * n's at index n - 1, and showPage lays out just the one page it asks for through a ReportPager
 * opened at that start. A single-shot timer drives countSomePages, which keeps its own pager open
 * at the last known start and lays pages out in short steps, adding each new start until a page
 * has no next one. updateActions sets the page label and the navigation buttons from m_current and
 * the pages found.
 */
#include "platform/gui/report/ReportPreview.h"

#include "platform/gui/report/ReportControl.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

// Ids of interface texts read through reportText; caption removes their '&' mnemonic markers.
enum Text {
    PrintCaption = 80,
    CloseCaption = 135,
    SaveAsPdf = 1958,
    FirstPage = 1962,
    PreviousPage = 1963,
    NextPage = 1964,
    LastPage = 1965,
    ZoomIn = 1966,
    ZoomOut = 1967,
    FitWidth = 1968,
    PageOf = 2201,
    PageOfAtLeast = 2202,
};

QString caption(int id)
{
    return reportText(id).remove(QLatin1Char('&'));
}

// Grey around the paper, in screen pixels.
constexpr int kGap = 12;
// How long one step of the page count may keep the window from its events.
constexpr int kCountingStepMs = 15;

} // namespace

// The page shown: white paper with the page laid out on it, at the zoom.
class ReportPreview::PageView : public QWidget
{
  public:
    // Sizes in points (72 per inch) become layout pixels (96 per inch): a 600-point-wide page is
    // 800 layout pixels wide.
    PageView(const QPageLayout &layout, QWidget *parent)
        : QWidget(parent),
          m_paper(layout.fullRect(QPageLayout::Point).size() * (ReportPages::layoutDpi / 72.0)),
          m_printable(layout.paintRect(QPageLayout::Point).topLeft() * (ReportPages::layoutDpi / 72.0))
    {
        setObjectName(QStringLiteral("preview"));
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }

    qreal paperWidth() const { return m_paper.width(); }
    // The view keeps its own LaidOutPage, whose documents are held by shared pointers, so it still
    // paints after the pager that laid the page out is gone.
    void setPage(const LaidOutPage &page)
    {
        m_page = page;
        update();
    }
    void setZoom(qreal zoom)
    {
        m_zoom = zoom;
        // The widget is the paper at the zoom plus a gap on each side: 800 layout pixels at zoom
        // 1.25 give 1000 + 24 = 1024 pixels.
        setFixedSize((m_paper * zoom).toSize() + QSize(2 * kGap, 2 * kGap));
        update();
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(QRectF(QPointF(kGap, kGap), m_paper * m_zoom), Qt::white);
        // LaidOutPage::paint wants the printable area's top left at the origin, so the painter
        // moves past the gap and the scaled margin, and the zoom is passed as device pixels per
        // layout pixel.
        painter.translate(kGap + m_printable.x() * m_zoom, kGap + m_printable.y() * m_zoom);
        m_page.paint(painter, m_zoom);
    }

  private:
    QSizeF m_paper;      // layout pixels
    QPointF m_printable; // top left of the printable area, layout pixels
    LaidOutPage m_page;
    qreal m_zoom = 1;
};

ReportPreview::ReportPreview(ReportRun run, const QString &title)
    : QWidget(nullptr, Qt::Window), m_run(std::move(run)), m_layout(m_run.report.pageLayout()),
      m_pageSize(ReportPages::layoutPageSize(m_layout))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("toolbar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_layout, m_scroll);
    m_scroll->setWidget(m_view);
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("lblPaginas"));

    const auto icon = [this](QStyle::StandardPixmap pixmap) {
        // The style reads an icon's images from files each time it is asked:
        // every preview shares the ones read once.
        static std::map<QStyle::StandardPixmap, QIcon> icons;
        auto found = icons.find(pixmap);
        if (found == icons.end())
            found = icons.emplace(pixmap, style()->standardIcon(pixmap)).first;
        return found->second;
    };
    // Only buttons asked for withText show their caption beside the icon; every button gets the
    // caption as its tooltip.
    const auto add = [&](const char *name, const QIcon &icon, int text, bool withText, auto handler) {
        QAction *action = m_bar->addAction(icon, withText ? caption(text) : QString());
        action->setObjectName(QLatin1String(name));
        action->setToolTip(caption(text));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("cmdImprimir", icon(QStyle::SP_FileIcon), PrintCaption, true, &ReportPreview::printReport)
        ->setShortcut(QKeySequence::Print);
    add("cmdPdf", icon(QStyle::SP_DialogSaveButton), SaveAsPdf, true, &ReportPreview::saveReportAsPdf)
        ->setShortcut(QKeySequence::Save);
    m_bar->addSeparator();
    // The navigation buttons show icons only, with the page label between previous and next; each
    // goes through showPage, which clamps the number it is given.
    m_first =
        add("cmdPrimeira", icon(QStyle::SP_MediaSkipBackward), FirstPage, false, [this] { showPage(1); });
    m_previous = add("cmdAnterior", icon(QStyle::SP_MediaSeekBackward), PreviousPage, false,
                     [this] { showPage(m_current - 1); });
    m_bar->addWidget(m_pages);
    m_next = add("cmdSeguinte", icon(QStyle::SP_MediaSeekForward), NextPage, false,
                 [this] { showPage(m_current + 1); });
    m_last = add("cmdUltima", icon(QStyle::SP_MediaSkipForward), LastPage, false,
                 [this] { showPage(pagesFound()); });
    m_bar->addSeparator();
    // Each step scales the zoom by 1.25 and leaves fit-width mode; setZoom clamps the result to
    // 0.1 through 8.
    add("cmdReduzir", QIcon(), ZoomOut, true, [this] { setZoom(m_zoom / 1.25, false); });
    add("cmdAmpliar", QIcon(), ZoomIn, true, [this] { setZoom(m_zoom * 1.25, false); });
    add("cmdLargura", QIcon(), FitWidth, true, [this] { setZoom(0, true); });
    m_bar->addSeparator();
    add("cmdFechar", icon(QStyle::SP_DialogCloseButton), CloseCaption, true, &QWidget::close)
        ->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    // Every button can be reached with Tab, and shows when it has the focus.
    for (QAction *action : m_bar->actions()) {
        if (auto *button = qobject_cast<QToolButton *>(m_bar->widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);
    // Room for the longest page count, and for every button: none may hide
    // behind the toolbar's extension, where Tab does not reach.
    m_pages->setMinimumWidth(m_pages->fontMetrics().horizontalAdvance(
        QLatin1Char(' ') + caption(PageOfAtLeast) + QLatin1String(" 99999 99999 ")));
    setMinimumWidth(m_bar->sizeHint().width());
    resize(std::max(minimumWidth(), 900), 700);
    m_scroll->setFocus();
    m_scroll->viewport()->installEventFilter(this);

    // Restarted with interval 0 after each step, the timer lets the window handle its events
    // between counting steps.
    m_counting.setSingleShot(true);
    connect(&m_counting, &QTimer::timeout, this, &ReportPreview::countSomePages);
    // The program's end closes the window and its reading of the book with it:
    // a read left open at the exit keeps the book's log files beside it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
    // The first fit uses the viewport's width as it is now; eventFilter fits again when the
    // viewport is resized.
    setZoom(0, true);
    showPage(1);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int number)
{
    // Only pages already found can be shown, so m_starts holds a start for the clamped number.
    number = std::clamp(number, 1, pagesFound());
    const auto pager = ReportPager::open(m_run, m_pageSize, m_starts[size_t(number - 1)], number);
    // A failure with no error text in the run shows nothing, and the page shown before stays.
    if (!pager || !pager->nextPage()) {
        if (!m_run.error.isEmpty())
            MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
        return;
    }
    m_view->setPage(pager->page().page());
    m_current = number;
    m_scroll->verticalScrollBar()->setValue(0);
    updateActions();
    // Showing a page starts the count only when it is not known and not already running.
    if (!m_countKnown && !m_counting.isActive())
        m_counting.start(0);
}

void ReportPreview::countSomePages()
{
    // The counter opens at the last known start, numbered as the last page found, so counting
    // resumes where it stopped; if it cannot open, the timer is not restarted.
    if (!m_counter) {
        m_counter = ReportPager::open(m_run, m_pageSize, m_starts.back(), pagesFound());
        if (!m_counter) {
            MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
            return;
        }
    }
    QElapsedTimer step;
    step.start();
    while (step.elapsed() < kCountingStepMs) {
        if (!m_counter->nextPage()) {
            if (!m_run.error.isEmpty()) {
                m_counter.reset();
                MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
                return;
            }
            break;
        }
        const ReportPages &page = m_counter->page();
        // A page with no next start is the report's last, so the count is now known.
        if (!page.nextStart()) {
            m_countKnown = true;
            break;
        }
        // Only a page numbered as the last found adds a start: with 3 pages found, the counter
        // lays out page 3 and adds page 4's start, while no page adds its start twice.
        if (page.pageNumber() == pagesFound())
            m_starts.push_back(*page.nextStart());
    }
    if (m_countKnown)
        m_counter.reset(); // the database is let go at once
    else
        m_counting.start(0);
    updateActions();
}

void ReportPreview::setZoom(qreal zoom, bool fitWidth)
{
    m_fitWidth = fitWidth;
    if (fitWidth) {
        // Fit width gives the room inside the gaps, at least 1 pixel, over the paper's width: an
        // 824-pixel viewport and 800-pixel paper give 800 / 800 = zoom 1.
        const int room = m_scroll->viewport()->width() - 2 * kGap;
        zoom = std::max(1, room) / m_view->paperWidth();
    }
    m_zoom = std::clamp<qreal>(zoom, 0.1, 8);
    m_view->setZoom(m_zoom);
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only fit-width mode follows the viewport's size; a zoom set by the buttons stays as set.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fitWidth)
        setZoom(0, true);
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::updateActions()
{
    // While counting, the label says "at least"; a text without %2 falls back to a plain "n / m".
    QString text = caption(m_countKnown ? PageOf : PageOfAtLeast);
    if (!text.contains(QLatin1String("%2")))
        text = QStringLiteral("%1 / %2"); // no texts to read
    m_pages->setText(QLatin1Char(' ') + text.arg(m_current).arg(pagesFound()) + QLatin1Char(' '));
    m_first->setEnabled(m_current > 1);
    m_previous->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < pagesFound());
    m_last->setEnabled(m_current < pagesFound());
}

void ReportPreview::printReport()
{
    if (!ReportControl::askPrinter(m_printer, m_layout, QString(), this))
        return;
    // The page count is handed over only once known; 0 leaves the count to the print itself.
    m_run.pageCount = m_countKnown ? pagesFound() : 0;
    // Printed, the next print starts afresh; else its choices stay for the retry.
    if (ReportControl::printOn(m_run, *m_printer))
        m_printer.reset();
    else if (!m_run.stopped)
        MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
}

void ReportPreview::saveReportAsPdf()
{
    QString path = CommonDialog::saveFile(caption(SaveAsPdf),
                                          ReportControl::proposedPath(m_run.title, QStringLiteral(".pdf")),
                                          QStringLiteral("PDF|*.pdf"));
    if (path.isEmpty())
        return;
    // A name without the extension, in any case, gets ".pdf" appended.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    m_run.pageCount = m_countKnown ? pagesFound() : 0;
    // A save stopped on purpose shows no error.
    if (!m_run.savePdf(path) && !m_run.stopped)
        MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
}
