#include "organizer/SlidingPopup.h"

#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kStep = 50;      // twips per tick
constexpr int kBelow = 10;     // how far below the area the slide starts and ends
constexpr int kRightGap = 100; // gap between the window and the area's right edge
constexpr int kTickMs = 10;

} // namespace

SlidingPopup::SlidingPopup(QWidget *window) : QObject(window), m_window(window)
{
    TimerUp = new Timer(window, kTickMs, false);
    TimerUp->setObjectName(QStringLiteral("TimerUp"));
    TimerDown = new Timer(window, kTickMs, false);
    TimerDown->setObjectName(QStringLiteral("TimerDown"));
    connect(TimerUp, &Timer::tick, this, &SlidingPopup::TimerUp_Timer);
    connect(TimerDown, &Timer::tick, this, &SlidingPopup::TimerDown_Timer);
}

QPoint SlidingPopup::startPlace(const QRect &area, const QSize &window)
{
    return {area.left() + area.width() - (window.width() + kRightGap), area.top() + area.height() + kBelow};
}

QPoint SlidingPopup::restingPlace(const QRect &area, const QSize &window)
{
    QPoint place = startPlace(area, window);
    const int ticks = (window.height() + kStep - 1) / kStep; // the first tick at or above the rest line
    place.ry() -= ticks * kStep;
    return place;
}

QRect SlidingPopup::screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect pixels = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    return {Twips::fromPixels(pixels.left()), Twips::fromPixels(pixels.top()),
            Twips::fromPixels(pixels.width()), Twips::fromPixels(pixels.height())};
}

QSize SlidingPopup::windowSize() const
{
    const QRect frame = m_window->frameGeometry();
    return {Twips::fromPixels(frame.width()), Twips::fromPixels(frame.height())};
}

void SlidingPopup::moveWindow()
{
    // The frame is known only once the window shows: the left edge follows it.
    m_left = startPlace(m_area, windowSize()).x();
    m_window->move(Twips::toPixels(m_left), Twips::toPixels(m_top));
}

void SlidingPopup::rise()
{
    TimerDown->setEnabled(false);
    m_area = screenArea();
    m_top = startPlace(m_area, windowSize()).y();
    moveWindow();
    TimerUp->setEnabled(true);
}

void SlidingPopup::fall()
{
    TimerUp->setEnabled(false);
    TimerDown->setEnabled(true);
}

void SlidingPopup::stop()
{
    TimerUp->setEnabled(false);
    TimerDown->setEnabled(false);
}

void SlidingPopup::TimerUp_Timer()
{
    m_top -= kStep;
    moveWindow();
    const int restLine = m_area.top() + m_area.height() - windowSize().height() + kBelow;
    if (m_top > restLine)
        return;
    TimerUp->setEnabled(false);
    // On top from now on, without re-creating the native window (which would
    // hide it and lose its place).
    const Qt::WindowFlags flags = m_window->windowFlags() | Qt::WindowStaysOnTopHint;
    m_window->overrideWindowFlags(flags);
    if (QWindow *native = m_window->windowHandle())
        native->setFlags(flags);
    emit arrived();
}

void SlidingPopup::TimerDown_Timer()
{
    m_top += kStep;
    moveWindow();
    if (m_top < m_area.top() + m_area.height() + kBelow)
        return;
    TimerDown->setEnabled(false);
    emit gone();
}
