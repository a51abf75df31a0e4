#pragma once

#include <QObject>
#include <QTimer>

// A window timer: it ticks every Interval milliseconds while Enabled. Switching
// on a timer that is already on leaves its countdown alone; switching it off
// and on again starts the interval afresh. An interval of 0 never ticks.
class Timer : public QObject
{
    Q_OBJECT

  public:
    explicit Timer(QObject *parent = nullptr, int interval = 0, bool enabled = false);

    int Interval() const { return m_interval; }
    void setInterval(int milliseconds); // restarts the countdown of a running timer

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Milliseconds until the next tick; -1 while the timer does not run.
    int remainingTime() const { return m_timer.remainingTime(); }

    // Lets the interval elapse now: ticks, as the real timer would, only while
    // the timer runs. Returns whether it ticked. For tests.
    bool fire();

  signals:
    void tick();

  private:
    void apply();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = false;
};
