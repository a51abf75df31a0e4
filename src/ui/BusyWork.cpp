/*
 * Runs long work with the wait cursor up. One shared counter tracks the live BusyWork objects, so
 * nested work counts as ended only when the outermost object ends. Calls handed to whenIdle()
 * during the work wait in a shared list, which the last object to end posts to the event loop.
 * keepPainted() throttles itself by the timer it restarts after each paint.
 */
#include "ui/BusyWork.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

int g_running = 0;
QList<std::pair<QPointer<QObject>, std::function<void()>>> g_whenIdle;

} // namespace

BusyWork::BusyWork(Events events, int intervalMs) : m_events(events), m_intervalMs(intervalMs)
{
    ++g_running;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    keepPainted(true); // the busy look shows before the work starts
}

BusyWork::~BusyWork()
{
    // Each object restores the one override cursor it set, so nested works stack and unstack the
    // cursor in step.
    QApplication::restoreOverrideCursor();
    if (--g_running > 0)
        return;
    // Posted, so they run after the work's caller has finished with its result;
    // busy work begun again by then makes them wait once more.
    for (auto &[context, call] : std::exchange(g_whenIdle, {})) {
        // A call whose context was destroyed in the meantime is dropped.
        if (context)
            QMetaObject::invokeMethod(
                context, [context = context.data(), call = std::move(call)] { whenIdle(context, call); },
                Qt::QueuedConnection);
    }
}

bool BusyWork::running()
{
    return g_running > 0;
}

void BusyWork::whenIdle(QObject *context, std::function<void()> call)
{
    if (running())
        g_whenIdle.append({context, std::move(call)});
    else
        call();
}

bool BusyWork::due() const
{
    // A timer never started counts as due, so the first call always paints.
    return !m_sincePainted.isValid() || m_sincePainted.hasExpired(m_intervalMs);
}

void BusyWork::keepPainted(bool now)
{
    if (!now && !due())
        return;
    switch (m_events) {
    case Events::PaintOnly:
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->repaint();
        }
        break;
    case Events::NoInput:
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        break;
    case Events::NoInputNoTimers:
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
        break;
    case Events::All:
        QApplication::processEvents();
        break;
    case Events::NoTimers:
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        break;
    }
    m_sincePainted.start();
}
