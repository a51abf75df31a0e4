// The main window's contact list at 1,000 to 1,000,000 contacts: Carregar_Tabela
// for all groups and for one group (a twentieth of the book), each next to the
// limit of the same work measured in the same run. The limit is what the
// machine needs for it, on a bare connection of its own: the contacts read in
// name order from the name index, those of other users' groups left out in
// memory, the names made QStrings, a bare model reset of a uniform-row list
// view and its paint.

#include "shell/Main.h"
#include "support/BookWindow.h"
#include "support/Limits.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unordered_set>
#include <vector>

namespace {

void measureCarregarTabela(benchmark::State &bench, int entry)
{
    Main &window = bookWindow(int(bench.range(0)));
    // Selecting the entry reloads once; the loop then reloads again and again.
    if (window.ComboGrupos->ListIndex() != entry)
        window.ComboGrupos->setListIndex(entry);
    for (auto _ : bench) {
        window.Carregar_Tabela();
        window.ListaNomes->viewport()->repaint();
    }
    bench.counters["rows"] = window.ListaNomes->ListCount();
}

// The rows of 'sql' (ID, name, group) whose group passes, into the model.
void measureLimit(benchmark::State &bench, const char *sql, qint64 group)
{
    Main &window = bookWindow(int(bench.range(0)));
    QListView view;
    view.setUniformItemSizes(true);
    view.setGeometry(window.ListaNomes->geometry());
    BareModel model;
    view.setModel(&model);
    view.show();
    sqlite3 *db = openBare(bookDatabase(int(bench.range(0))));
    sqlite3_stmt *visible = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID FROM TblGrupos WHERE IdUtilizador = 0", -1, &visible, nullptr);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &rows, nullptr);
    std::size_t rowsBefore = 0;
    for (auto _ : bench) {
        model.reset({}, {}); // the old list goes first, as in the reload
        std::unordered_set<qint64> groups;
        while (sqlite3_step(visible) == SQLITE_ROW)
            groups.insert(sqlite3_column_int64(visible, 0));
        sqlite3_reset(visible);
        std::vector<QString> names;
        std::vector<qint64> ids;
        names.reserve(rowsBefore);
        ids.reserve(rowsBefore);
        if (group)
            sqlite3_bind_int64(rows, 1, group);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            if (!groups.count(sqlite3_column_int64(rows, 2)))
                continue;
            ids.push_back(sqlite3_column_int64(rows, 0));
            names.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 1)),
                                              sqlite3_column_bytes(rows, 1)));
        }
        sqlite3_reset(rows);
        rowsBefore = names.size();
        model.reset(std::move(names), std::move(ids));
        view.viewport()->repaint();
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(visible);
    closeBare(db);
    bench.counters["rows"] = double(model.names.size());
}

void BM_Carregar_Tabela_all(benchmark::State &bench)
{
    measureCarregarTabela(bench, 0);
}

void BM_Carregar_Tabela_all_limit(benchmark::State &bench)
{
    measureLimit(bench, "SELECT ID, Nome, Grupo FROM TblLista ORDER BY Nome COLLATE NOCASE_UNICODE, ID", 0);
}

void BM_Carregar_Tabela_group(benchmark::State &bench)
{
    measureCarregarTabela(bench, 1);
}

void BM_Carregar_Tabela_group_limit(benchmark::State &bench)
{
    measureLimit(
        bench,
        "SELECT ID, Nome, Grupo FROM TblLista WHERE Grupo = ? ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
        bookWindow(int(bench.range(0))).ComboGrupos->ItemData(1));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each measurement right beside its limit, size by size.
    for (const int contacts : {1000, 10000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("Carregar_Tabela_all", BM_Carregar_Tabela_all)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Carregar_Tabela_all_limit", BM_Carregar_Tabela_all_limit)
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeBookWindow();
    return 0;
}
