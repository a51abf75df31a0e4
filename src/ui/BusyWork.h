#pragma once

#include <QElapsedTimer>

#include <functional>

class QObject;

// Long work on the window's thread (an import, a merge, an export, a print
// run). While it lives the busy pointer stands over every window, and each
// call of keepPainted() lets the windows paint again, at most once per
// interval. What else may reach the program meanwhile is the caller's choice:
class BusyWork
{
  public:
    enum class Events {
        // The shown windows are painted directly and no event is handled:
        // nothing (a click, a timer, a queued call) can re-enter the work.
        PaintOnly,
        // Waiting events are handled but for the user's input, which waits
        // for the end of the work.
        NoInput,
        // As NoInput, and no timer or network notifier runs either: nothing
        // else writes into the book while the work holds its transaction.
        NoInputNoTimers,
        // Every event: the caller has turned off what must not start twice.
        All,
        // As All, but no timer or network notifier runs: the work holds the
        // book's transaction.
        NoTimers,
    };

    explicit BusyWork(Events events, int intervalMs = 100);
    ~BusyWork();
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;

    // 'now' paints at once whatever the interval (a phase that just ended).
    void keepPainted(bool now = false);
    // Whether keepPainted() would paint now.
    bool due() const;
    // What may reach the program from now on.
    void setEvents(Events events) { m_events = events; }

    // Whether busy work runs (and may hold the book's transaction). Posted
    // calls still run during it: what would open a window with a loop of its
    // own, or write, goes through whenIdle().
    static bool running();
    // Calls 'call' now when no busy work runs, else on the event loop once
    // the last one has ended; never when 'context' is gone by then.
    static void whenIdle(QObject *context, std::function<void()> call);

  private:
    Events m_events;
    int m_intervalMs;
    QElapsedTimer m_sincePainted;
};
