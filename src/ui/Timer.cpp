#include "ui/Timer.h"

Timer::Timer(QObject *parent, int interval, bool enabled)
    : QObject(parent), m_interval(interval), m_enabled(enabled)
{
    // Precise, so a one-second timer does not drift by the coarse timers' 5 %.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
    apply();
}

void Timer::setInterval(int milliseconds)
{
    m_interval = qMax(0, milliseconds);
    apply();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    apply();
}

bool Timer::fire()
{
    if (!m_timer.isActive())
        return false;
    m_timer.start(m_interval); // the next tick is a whole interval away, as after a real one
    emit tick();
    return true;
}

void Timer::apply()
{
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}
