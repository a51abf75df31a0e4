#pragma once

#include "ui/Timer.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The slide of a notification window that rises out of the bottom edge of the
// screen at its right-hand side, rests there above other windows, and sinks
// back below the edge when told to. The window owns it (Qt parent) and keeps
// its own load, click and unload; this class only moves it.
//
// Positions are in twips within the screen's available area (the work area,
// so the window never rests behind a panel or taskbar). The window starts
// 10 twips below the area, 100 twips from its right edge, and moves 50 twips
// per 10 ms tick: it comes to rest with its bottom edge at most 10 twips below
// the area's bottom and less than 40 above it.
class SlidingPopup : public QObject
{
    Q_OBJECT

  public:
    // Creates the window's TimerUp and TimerDown (children of the window,
    // 10 ms, off), so the window's timers keep their names.
    explicit SlidingPopup(QWidget *window);

    Timer *TimerUp;
    Timer *TimerDown;

    // Places the window just below the area and starts the rise. Calling it
    // again while the window is up or rising places it below again.
    void rise();
    // Starts the fall: a rise still under way ends where it is.
    void fall();
    // Stops both slides where the window stands (the window closes some other way).
    void stop();

    bool rising() const { return TimerUp->Enabled(); }
    bool falling() const { return TimerDown->Enabled(); }
    // A click on the window counts only while it is not falling: once it
    // sinks, the click it answered has already been dealt with.
    bool takesClicks() const { return !falling(); }

    // Top and left of the window in twips, as the slide last set them.
    int Top() const { return m_top; }
    int Left() const { return m_left; }

    // One tick of each slide (the timers' handlers; tests call them directly).
    void TimerUp_Timer();
    void TimerDown_Timer();

    // Geometry of the slide, in twips, for an available area and a window size.
    static QPoint startPlace(const QRect &area, const QSize &window);
    static QPoint restingPlace(const QRect &area, const QSize &window);
    // The available area of the primary screen, in twips.
    static QRect screenArea();

  signals:
    // The window has come to rest and now stays above other windows.
    void arrived();
    // The window is below the area again; the slide is over (the window unloads).
    void gone();

  private:
    QSize windowSize() const; // twips, frame included
    void moveWindow();

    QWidget *m_window;
    QRect m_area; // the area the slide started in, twips
    int m_left = 0;
    int m_top = 0;
};
