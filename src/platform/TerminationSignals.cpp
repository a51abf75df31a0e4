#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read by the event loop. Never closed: a
// signal may come at any moment until the process is gone.
int g_pair[2] = {-1, -1};

// Only async-signal-safe calls here. The write end does not block, so a burst
// of signals can never hang the handler; a byte lost to a full buffer is one
// more of the signals that change nothing.
extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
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
                     [onSignal = std::move(onSignal), called = false]() mutable {
                         char bytes[64];
                         while (::read(g_pair[1], bytes, sizeof bytes) > 0) {
                         }
                         if (called)
                             return;
                         called = true;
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

} // namespace TerminationSignals
