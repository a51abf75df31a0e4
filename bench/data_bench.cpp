// The contact lists and the text lookups, each next to the limit of the same
// work measured in the same run: a raw sqlite3 walk of the same rows, in the
// same order, into QStrings.

#include "data/Commands.h"
#include "data/DE.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/Seed.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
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

// The limit: the command's own SQL on the same connection, read straight into vectors.
class RawWalk
{
  public:
    RawWalk(const char *command, qint64 parameter)
    {
        sqlite3_prepare_v2(DE::instance().cn.handle(), findCommand(command)->sql, -1, &m_stmt, nullptr);
        m_parameter = parameter;
    }
    ~RawWalk() { sqlite3_finalize(m_stmt); }

    std::size_t run()
    {
        std::vector<qint64> ids;
        std::vector<QString> names;
        std::vector<qint64> groups;
        sqlite3_bind_int64(m_stmt, 1, m_parameter);
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(m_stmt, 0));
            names.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, 1)),
                                              sqlite3_column_bytes(m_stmt, 1)));
            groups.push_back(sqlite3_column_int64(m_stmt, 2));
        }
        sqlite3_reset(m_stmt);
        return names.size();
    }

  private:
    sqlite3_stmt *m_stmt = nullptr;
    qint64 m_parameter = 0;
};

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

void listLimit(benchmark::State &bench, const char *command, qint64 parameter)
{
    useBook(int(bench.range(0)));
    RawWalk walk(command, parameter);
    std::size_t rows = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(rows = walk.run());
    bench.counters["rows"] = double(rows);
}

void BM_cmdListarTodosContactos(benchmark::State &bench)
{
    listCommand(bench, "cmdListarTodosContactos", QStringLiteral("0"));
}

void BM_cmdListarTodosContactos_limit(benchmark::State &bench)
{
    listLimit(bench, "cmdListarTodosContactos", 0);
}

// The first seeded group: one twentieth of the book.
void BM_cmdListarNomes(benchmark::State &bench)
{
    listCommand(bench, "cmdListarNomes", QStringLiteral("1"));
}

void BM_cmdListarNomes_limit(benchmark::State &bench)
{
    listLimit(bench, "cmdListarNomes", 1);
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
        benchmark::RegisterBenchmark("cmdListarTodosContactos", BM_cmdListarTodosContactos)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("cmdListarTodosContactos_limit", BM_cmdListarTodosContactos_limit)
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
