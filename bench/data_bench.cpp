// The contact lists and the text lookups, each next to the limit of the same
// work measured in the same run: the same rows, in the same order, into
// QStrings, by a bare program on a connection of its own with the best plan.

#include "data/DE.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/Limits.h"
#include "support/Seed.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kGroups = 20;
constexpr unsigned kSeed = 42;

// One seeded book per size, made once and kept for the whole run.
void useBook(int contacts)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> books;
    static int current = -1;
    if (current == contacts)
        return;
    auto &folder = books[contacts];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        seedDatabase(copySuppliedDatabase(folder->path()), contacts, kGroups, kSeed);
    }
    DE::reset();
    resetState();
    state().AppPath = folder->path();
    state().CaminhoBD = folder->path() + QStringLiteral("/zembra.mdb");
    state().IdiomaActual = QStringLiteral("InglesUK");
    current = contacts;
}

void listCommand(benchmark::State &bench, const char *command, const QString &parameter)
{
    useBook(int(bench.range(0)));
    std::size_t rows = 0;
    for (auto _ : bench) {
        const Recordset rs = DE::instance().run(command, {parameter});
        rows = std::size_t(rs.RecordCount());
        benchmark::DoNotOptimize(rs);
    }
    bench.counters["rows"] = double(rows);
}

// The rows of the main list, in vectors.
struct Rows
{
    std::vector<qint64> ids;
    std::vector<QString> names;
    std::vector<qint64> groups;
};

QString textColumn(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// What the main list's reload of the whole book reads, through the program's
// commands: the IDs of the groups the user sees, then the whole book by name,
// keeping the contacts of those groups.
void BM_MainListRows(benchmark::State &bench)
{
    useBook(int(bench.range(0)));
    std::size_t count = 0;
    for (auto _ : bench) {
        std::unordered_set<qint64> seen;
        DE::instance().forEachRow("cmdListarIdsGrupos", {QStringLiteral("0")},
                                  [&](const RowReader &row) { seen.insert(row.integer(0)); });
        Rows rows;
        DE::instance().forEachRow("cmdListarContactosPorNome", {}, [&](const RowReader &row) {
            const qint64 group = row.integer(2);
            if (!seen.contains(group))
                return;
            rows.ids.push_back(row.integer(0));
            rows.names.push_back(QString::fromUtf8(row.utf8(1)));
            rows.groups.push_back(group);
        });
        benchmark::DoNotOptimize(count = rows.names.size());
    }
    bench.counters["rows"] = double(count);
}

// Its limit, as a bare program reads the same rows best on a connection of
// its own: the few groups the user sees first, then one walk of the covering
// name index that keeps the rows of those groups.
void BM_MainListRows_limit(benchmark::State &bench)
{
    useBook(int(bench.range(0)));
    sqlite3 *db = openBare(state().CaminhoBD);
    sqlite3_stmt *groups = nullptr, *names = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID FROM TblGrupos WHERE IdUtilizador = 0 OR IdUtilizador = ?", -1, &groups,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT ID, Nome, Grupo FROM TblLista INDEXED BY IdxListaNome "
                       "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
                       -1, &names, nullptr);
    std::size_t count = 0;
    for (auto _ : bench) {
        std::unordered_set<qint64> seen;
        sqlite3_bind_int64(groups, 1, 0);
        while (sqlite3_step(groups) == SQLITE_ROW)
            seen.insert(sqlite3_column_int64(groups, 0));
        sqlite3_reset(groups);
        Rows rows;
        while (sqlite3_step(names) == SQLITE_ROW) {
            const qint64 group = sqlite3_column_int64(names, 2);
            if (!seen.contains(group))
                continue;
            rows.ids.push_back(sqlite3_column_int64(names, 0));
            rows.names.push_back(textColumn(names, 1));
            rows.groups.push_back(group);
        }
        sqlite3_reset(names);
        benchmark::DoNotOptimize(count = rows.names.size());
    }
    bench.counters["rows"] = double(count);
    sqlite3_finalize(groups);
    sqlite3_finalize(names);
    closeBare(db);
}

// The limit of one group's list: a bare walk of the group-then-name index.
void BM_cmdListarNomes_limit(benchmark::State &bench)
{
    useBook(int(bench.range(0)));
    sqlite3 *db = openBare(state().CaminhoBD);
    sqlite3_stmt *names = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ID, Nome FROM TblLista INDEXED BY IdxListaGrupo WHERE Grupo = ? "
                       "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
                       -1, &names, nullptr);
    std::size_t count = 0;
    for (auto _ : bench) {
        Rows rows;
        sqlite3_bind_int64(names, 1, 1);
        while (sqlite3_step(names) == SQLITE_ROW) {
            rows.ids.push_back(sqlite3_column_int64(names, 0));
            rows.names.push_back(textColumn(names, 1));
            rows.groups.push_back(1);
        }
        sqlite3_reset(names);
        benchmark::DoNotOptimize(count = rows.names.size());
    }
    bench.counters["rows"] = double(count);
    sqlite3_finalize(names);
    closeBare(db);
}

// The first seeded group: one twentieth of the book.
void BM_cmdListarNomes(benchmark::State &bench)
{
    listCommand(bench, "cmdListarNomes", QStringLiteral("1"));
}

// The first ninety ids of the catalogue, as a window's captions would ask for them.
std::vector<int> ninetyTextIds()
{
    const Recordset rs =
        DE::instance().cn.statement("SELECT ID FROM TblIdiomas ORDER BY ID LIMIT 90").fetchAll();
    std::vector<int> ids;
    for (int row = 0; row < rs.RecordCount(); ++row)
        ids.push_back(int(rs.id(row, 0)));
    return ids;
}

void BM_Ler_Texto_90(benchmark::State &bench)
{
    useBook(1000);
    const std::vector<int> ids = ninetyTextIds();
    for (auto _ : bench) {
        for (const int id : ids)
            benchmark::DoNotOptimize(Ler_Texto(id));
    }
}

void BM_Ler_Texto_90_limit(benchmark::State &bench)
{
    useBook(1000);
    const std::vector<int> ids = ninetyTextIds();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(DE::instance().cn.handle(), "SELECT InglesUK FROM TblIdiomas WHERE ID = ?", -1, &stmt,
                       nullptr);
    for (auto _ : bench) {
        for (const int id : ids) {
            sqlite3_bind_int64(stmt, 1, id);
            QString text;
            if (sqlite3_step(stmt) == SQLITE_ROW)
                text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                         sqlite3_column_bytes(stmt, 0));
            sqlite3_reset(stmt);
            benchmark::DoNotOptimize(text);
        }
    }
    sqlite3_finalize(stmt);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each measurement right beside its limit, size by size.
    for (const int contacts : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("MainListRows", BM_MainListRows)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("MainListRows_limit", BM_MainListRows_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("cmdListarNomes", BM_cmdListarNomes)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("cmdListarNomes_limit", BM_cmdListarNomes_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Ler_Texto_90", BM_Ler_Texto_90)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Ler_Texto_90_limit", BM_Ler_Texto_90_limit)->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DE::reset();
    return 0;
}
