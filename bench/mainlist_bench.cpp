// The main window's contact list: Carregar_Tabela for all groups and for one
// group, each next to the limit of the same work measured in the same run: a
// raw sqlite3 walk of the same rows in display order into QStrings, then a
// bare model reset of a uniform-row list view and its paint. The resident
// memory of the process with the list loaded is reported as a counter.

#include "data/Commands.h"
#include "data/DE.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "support/Seed.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

constexpr int kContacts = 100000;
constexpr int kGroups = 20;
constexpr unsigned kSeed = 42;

// The seeded book and the started main window, made once for the whole run.
struct Book
{
    Book()
    {
        makeSeededProgramFolder(folder.path(), kContacts, kGroups, kSeed);
        window = std::make_unique<Main>();
        window->Load(); // fills the group filter and loads all groups once
        window->show();
    }

    QTemporaryDir folder;
    std::unique_ptr<Main> window;
};

Book &book()
{
    static Book b;
    return b;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The least a list model can be: names and IDs in two vectors.
class BareModel : public QAbstractListModel
{
  public:
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(names.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(names[std::size_t(index.row())]) : QVariant();
    }
    void reset(std::vector<QString> newNames, std::vector<qint64> newIds)
    {
        beginResetModel();
        names = std::move(newNames);
        ids = std::move(newIds);
        endResetModel();
    }

    std::vector<QString> names;
    std::vector<qint64> ids;
};

void loadGroup(Main &window, int entry)
{
    // Selecting the entry reloads once; the loop then reloads again and again.
    if (window.ComboGrupos->ListIndex() != entry)
        window.ComboGrupos->setListIndex(entry);
}

void measureCarregarTabela(benchmark::State &bench, int entry)
{
    Main &window = *book().window;
    loadGroup(window, entry);
    for (auto _ : bench) {
        window.Carregar_Tabela();
        window.ListaNomes->viewport()->repaint();
    }
    bench.counters["rows"] = window.ListaNomes->ListCount();
    bench.counters["rss_MB"] = double(residentKilobytes()) / 1024.0;
}

void measureLimit(benchmark::State &bench, const char *command, qint64 parameter)
{
    Main &window = *book().window;
    QListView view;
    view.setUniformItemSizes(true);
    view.setGeometry(window.ListaNomes->geometry());
    BareModel model;
    view.setModel(&model);
    view.show();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(DE::instance().cn.handle(), findCommand(command)->sql, -1, &statement, nullptr);
    for (auto _ : bench) {
        std::vector<QString> names;
        std::vector<qint64> ids;
        sqlite3_bind_int64(statement, 1, parameter);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(statement, 0));
            names.push_back(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)),
                                  sqlite3_column_bytes(statement, 1)));
        }
        sqlite3_reset(statement);
        model.reset(std::move(names), std::move(ids));
        view.viewport()->repaint();
    }
    sqlite3_finalize(statement);
    bench.counters["rows"] = double(model.names.size());
}

void BM_Carregar_Tabela_all(benchmark::State &bench)
{
    measureCarregarTabela(bench, 0);
}

void BM_Carregar_Tabela_all_limit(benchmark::State &bench)
{
    measureLimit(bench, "cmdListarTodosContactos", 0);
}

void BM_Carregar_Tabela_group(benchmark::State &bench)
{
    measureCarregarTabela(bench, 1);
}

void BM_Carregar_Tabela_group_limit(benchmark::State &bench)
{
    Main &window = *book().window;
    measureLimit(bench, "cmdListarNomes", window.ComboGrupos->ItemData(1));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each measurement right beside its limit.
    benchmark::RegisterBenchmark("Carregar_Tabela_all", BM_Carregar_Tabela_all)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Carregar_Tabela_all_limit", BM_Carregar_Tabela_all_limit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Carregar_Tabela_group", BM_Carregar_Tabela_group)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Carregar_Tabela_group_limit", BM_Carregar_Tabela_group_limit)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    book().window.reset();
    DE::reset();
    return 0;
}
