// The main window's contact list at 100,000 and 1,000,000 contacts (bookSizes):
// Carregar_Tabela for all groups and for one group (a twentieth of the book),
// and the user's switch of the group filter from one group back to all
// groups, each next to the limit of the same work measured in the same run:
// the reload written by hand (BareList). Each counts the page faults an
// iteration takes (the switch's include those of the group's list loaded
// before it, outside the measured time). Both sides are warm: their connection and widgets
// are made, and have loaded the list once, before the measured loop.

#include "shell/Main.h"
#include "support/BareList.h"
#include "support/BookWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// The page faults of this process so far: each is a trip into the system,
// dear on a busy machine, which the time of a quiet run does not show.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void countPageFaults(benchmark::State &bench, long before)
{
    bench.counters["page_faults"] =
        benchmark::Counter(double(pageFaults() - before), benchmark::Counter::kAvgIterations);
}

void measureCarregarTabela(benchmark::State &bench, int entry)
{
    Main &window = bookWindow(int(bench.range(0)));
    if (window.ComboGrupos->ListIndex() != entry)
        window.ComboGrupos->setListIndex(entry); // reloads once
    const auto reload = [&] {
        window.Carregar_Tabela();
        window.ListaNomes->viewport()->repaint();
    };
    reload();
    const long faults = pageFaults();
    for (auto _ : bench)
        reload();
    countPageFaults(bench, faults);
    bench.counters["rows"] = window.ListaNomes->ListCount();
}

// The user's switch of the group filter from one group back to all groups,
// as the window makes it: the combo's entry changed as its drop-down list
// changes it, then the event loop until it is idle (the posted layout and
// the paint of all that changed). The group's list before it is loaded
// outside the measured time.
void BM_GroupSwitch_all(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const auto pick = [&](int entry) {
        window.ComboGrupos->setCurrentIndex(entry);
        QCoreApplication::processEvents();
    };
    const long faults = pageFaults();
    for (auto _ : bench) {
        bench.PauseTiming();
        pick(1);
        bench.ResumeTiming();
        pick(0);
    }
    countPageFaults(bench, faults);
    bench.counters["rows"] = window.ListaNomes->ListCount();
}

// Its limit: the bare list's reload of all groups after one group's.
void BM_GroupSwitch_all_limit(benchmark::State &bench)
{
    BareList &list = bareList(int(bench.range(0)));
    const qint64 group = bookWindow(int(bench.range(0))).ComboGrupos->ItemData(1);
    const long faults = pageFaults();
    for (auto _ : bench) {
        bench.PauseTiming();
        list.reload(group);
        QCoreApplication::processEvents();
        bench.ResumeTiming();
        list.reload(0);
        QCoreApplication::processEvents();
    }
    countPageFaults(bench, faults);
    bench.counters["rows"] = double(list.rows());
}

void measureLimit(benchmark::State &bench, qint64 group)
{
    BareList &list = bareList(int(bench.range(0)));
    list.reload(group);
    const long faults = pageFaults();
    for (auto _ : bench)
        list.reload(group);
    countPageFaults(bench, faults);
    bench.counters["rows"] = double(list.rows());
}

void BM_Carregar_Tabela_all(benchmark::State &bench)
{
    measureCarregarTabela(bench, 0);
}

void BM_Carregar_Tabela_all_limit(benchmark::State &bench)
{
    measureLimit(bench, 0);
}

void BM_Carregar_Tabela_group(benchmark::State &bench)
{
    measureCarregarTabela(bench, 1);
}

void BM_Carregar_Tabela_group_limit(benchmark::State &bench)
{
    measureLimit(bench, bookWindow(int(bench.range(0))).ComboGrupos->ItemData(1));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each measurement right beside its limit, size by size.
    for (const int contacts : bookSizes()) {
        benchmark::RegisterBenchmark("Carregar_Tabela_all", BM_Carregar_Tabela_all)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Carregar_Tabela_all_limit", BM_Carregar_Tabela_all_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("GroupSwitch_all", BM_GroupSwitch_all)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("GroupSwitch_all_limit", BM_GroupSwitch_all_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Carregar_Tabela_group", BM_Carregar_Tabela_group)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Carregar_Tabela_group_limit", BM_Carregar_Tabela_group_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // The books and the limits' connections exist before any case runs, in
    // whatever order the cases run.
    for (const int contacts : bookSizes())
        bareList(contacts);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    freeBareLists();
    closeBookWindow();
    return 0;
}
