// The mail check never holds up the user interface: the longest gap between
// two turns of the event loop while a check waits on a server that accepts
// the connection and never answers (its flags read at every turn, the check
// started and stopped inside the loop, as the cycle does), next to the
// longest gap of the same loop with no check at all. Must stay under 20 ms.

#include "platform/Pop3Check.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int spinMs = 250;

// Turns the event loop for spinMs; `turn` runs at every turn. Returns the
// longest gap between two turns, in milliseconds.
double longestGap(const std::function<void()> &turn)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        turn();
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
        if (clock.elapsed() >= spinMs)
            loop.quit();
    });
    ticker.start();
    loop.exec();
    return double(longest) / 1e6;
}

// The median over the iterations of each one's longest gap, and the worst.
void report(benchmark::State &state, std::vector<double> gaps)
{
    std::sort(gaps.begin(), gaps.end());
    state.counters["median_longest_gap_ms"] = gaps[gaps.size() / 2];
    state.counters["worst_gap_ms"] = gaps.back();
}

void BM_EventLoopGap_CheckWithoutAnswer(benchmark::State &state)
{
    // Listening but never accepting: the connection is made by the system
    // and the greeting never comes.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    Pop3Check check;
    check.ServerName = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    check.UserName = QStringLiteral("ana");
    check.Password = QStringLiteral("pw");
    std::vector<double> gaps;
    for (auto _ : state) {
        bool started = false;
        gaps.push_back(longestGap([&] {
            if (!started) {
                check.setStart(true);
                started = true;
            }
            benchmark::DoNotOptimize(check.Error());
            benchmark::DoNotOptimize(check.Finished());
        }));
        check.setStart(false);
    }
    report(state, gaps);
}

void BM_EventLoopGap_limit(benchmark::State &state)
{
    std::vector<double> gaps;
    for (auto _ : state)
        gaps.push_back(longestGap([] {}));
    report(state, gaps);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("EventLoopGap_CheckWithoutAnswer", BM_EventLoopGap_CheckWithoutAnswer)
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EventLoopGap_limit", BM_EventLoopGap_limit)
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
