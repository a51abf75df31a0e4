#include "ui/ProgressWindow.h"

#include "platform/TerminationSignals.h"
#include "shell/core/Texts.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

enum Text {
    CancelCaption = 43,
    RowsOf = 2520,
    PagesOf = 2521,
    PageRowsOf = 2522,
    FinishingTheFile = 2740,
    RowsReadSoFar = 2760,
    StoringForGood = 2890,
};

int g_showAfterMs = ProgressWindow::kShowAfterMs;

} // namespace

ProgressWindow::ProgressWindow(const QString &caption, Count count, Timers timers)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_busy(timers == Timers::Wait ? BusyWork::Events::NoInputNoTimers : BusyWork::Events::NoInput),
      m_count(count), m_timers(timers)
{
    m_since.start();
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(caption);
    Twips::useDesignFont(this);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setGeometry(Twips::rect(120, 120, 4560, 255));
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("lblProgress"));
    m_line->setGeometry(Twips::rect(120, 435, 4560, 255));
    // Labels that show counts are plain text.
    m_caption->setTextFormat(Qt::PlainText);
    m_line->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setGeometry(Twips::rect(120, 780, 4560, 285));
    // Without a total the bar moves without an end.
    m_bar->setRange(0, count == Count::RowsRead || count == Count::Waiting ? 0 : 1000);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(textOrEmpty(CancelCaption), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancelar"));
    m_cancel->setGeometry(Twips::rect(3300, 1200, 1380, 375));
    m_cancel->setDefault(true);
    setFixedSize(Twips::size(4800, 1710));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Esc, the Cancel button and the window's close button all end here.
    connect(this, &QDialog::rejected, this, [this] { m_cancelled = true; });
}

ProgressWindow::~ProgressWindow()
{
    // The keyboard goes back at once to the window that had it, so the next
    // key reaches it, with a window manager or without.
    if (!m_shown)
        return;
    hide();
    if (m_before && m_before->isVisible()) {
        QApplication::setActiveWindow(m_before);
        m_before->activateWindow();
    }
}

void ProgressWindow::setShowAfterMs(int ms)
{
    g_showAfterMs = ms < 0 ? kShowAfterMs : ms;
}

bool ProgressWindow::cancelled() const
{
    return m_cancelled || TerminationSignals::requested();
}

bool ProgressWindow::step(qint64 done, qint64 total, qint64 page)
{
    m_done = done;
    m_total = std::max(total, done);
    m_page = page;
    if (cancelled())
        return false;
    keepShown(false);
    return !cancelled();
}

void ProgressWindow::keepShown(bool now)
{
    // Shown as soon as it is due, and painted with what it says at once.
    const bool show = !isVisible() && m_since.hasExpired(g_showAfterMs);
    if (!show && !now && !m_busy.due())
        return;
    if (show)
        showOverTheWindows(); // which refreshes it
    else if (isVisible())
        refresh();
    m_busy.keepPainted(show || now);
}

bool ProgressWindow::finishing()
{
    m_finishing = true;
    return step(m_done, m_total, m_page);
}

bool ProgressWindow::beyondUndo()
{
    if (cancelled())
        return false;
    m_beyondUndo = true;
    m_cancel->hide();
    keepShown(true);
    return true;
}

void ProgressWindow::reject()
{
    // Esc, the Cancel button and the close box: nothing once the work can no longer be undone.
    if (!m_beyondUndo)
        QDialog::reject();
}

QString ProgressWindow::line() const
{
    if (m_beyondUndo)
        return textOrEmpty(StoringForGood);
    if (m_finishing)
        return textOrEmpty(FinishingTheFile);
    const QLocale locale;
    const auto number = [&locale](qint64 n) { return locale.toString(n); };
    switch (m_count) {
    case Count::Rows:
        return textOrEmpty(RowsOf).arg(number(m_done), number(m_total));
    case Count::Pages:
        return textOrEmpty(PagesOf).arg(number(m_done), number(m_total));
    case Count::PagesOfRows:
        return textOrEmpty(PageRowsOf).arg(number(m_page), number(m_done), number(m_total));
    case Count::RowsRead:
        return textOrEmpty(RowsReadSoFar).arg(number(m_done));
    case Count::Waiting:
        return QString();
    }
    return QString();
}

void ProgressWindow::refresh()
{
    m_line->setText(line());
    if (m_count != Count::RowsRead && m_count != Count::Waiting)
        m_bar->setValue(m_total > 0 ? int(m_done * 1000 / m_total) : 0);
}

void ProgressWindow::showOverTheWindows()
{
    m_shown = true;
    m_before = QApplication::activeWindow();
    QWidget *over = QApplication::activeModalWidget();
    if (!over)
        over = m_before;
    QRect area = over ? over->frameGeometry() : QRect();
    if (!area.isValid() && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
    // Modal, so the input it lets through reaches it alone; the pointer says
    // the work goes on, and that the Cancel button can be pressed.
    setWindowModality(Qt::ApplicationModal);
    refresh();
    show();
    activateWindow();
    m_cancel->setFocus();
    QApplication::changeOverrideCursor(Qt::BusyCursor);
    m_busy.setEvents(m_timers == Timers::Wait ? BusyWork::Events::NoTimers : BusyWork::Events::All);
}
