#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// What the exit path may spend on statements once a signal has come.
constexpr long long kExitGraceNs = 1'500'000'000;

// [0] is written by the handler, [1] read by the event loop. Never closed: a
// signal may come at any moment until the process is gone.
int g_pair[2] = {-1, -1};

// Lock-free atomics, so the handler may set them.
std::atomic<bool> g_requested{false};
std::atomic<long long> g_signalNs{0};      // when the first signal came
std::atomic<long long> g_exitStartedNs{0}; // 0 while no exit path runs
bool g_called = false;                     // the event loop has made the call
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long long>::is_always_lock_free);

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Only async-signal-safe calls here. The write end does not block, so a burst
// of signals can never hang the handler; a byte lost to a full buffer is one
// more of the signals that change nothing.
extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    long long none = 0;
    g_signalNs.compare_exchange_strong(none, monotonicNs()); // clock_gettime is async-signal-safe
    g_requested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

namespace TerminationSignals {

bool install(std::function<void()> onSignal)
{
    if (g_pair[0] >= 0)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0) {
        g_pair[0] = g_pair[1] = -1;
        return false;
    }

    auto *notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onSignal = std::move(onSignal)] {
                         char bytes[64];
                         while (::read(g_pair[1], bytes, sizeof bytes) > 0) {
                         }
                         if (g_called)
                             return;
                         g_called = true;
                         onSignal();
                     });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    return true;
}

bool requested()
{
    return g_requested.load(std::memory_order_relaxed);
}

void exitPathBegins()
{
    long long none = 0;
    g_exitStartedNs.compare_exchange_strong(none, monotonicNs());
}

void forget()
{
    char bytes[64];
    while (g_pair[1] >= 0 && ::read(g_pair[1], bytes, sizeof bytes) > 0) {
    }
    g_called = false;
    g_requested = false;
    g_signalNs = 0;
    g_exitStartedNs = 0;
}

bool interruptNow()
{
    if (!requested())
        return false;
    const long long started = g_exitStartedNs.load(std::memory_order_relaxed);
    if (started == 0)
        return true;
    // The grace counts from the later of the two: an exit begun long before the signal still gets it.
    const long long since = std::max(started, g_signalNs.load(std::memory_order_relaxed));
    return monotonicNs() - since > kExitGraceNs;
}

} // namespace TerminationSignals
