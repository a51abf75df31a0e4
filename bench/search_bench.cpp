// The search window at 100,000 contacts: the first press of a name, a notes
// and a telephone search (query, visibility filter, first hit shown in the
// main window) and the next hit. Each first press stands next to its limit
// measured in the same run, the search command's own SQL walked with raw
// sqlite3 calls into QStrings, and, for notes and telephones, next to what the
// engine needs for the same rows without the command's ordering and with
// SQLite's own LIKE ("_engine").

#include "contacts/frmProcurar.h"
#include "data/Commands.h"
#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/Seed.h"
#include "ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kContacts = 100000;
constexpr int kGroups = 20;
constexpr unsigned kSeed = 42;

// One book, one main window showing all groups, and the search window, kept for the run.
struct Book
{
    QTemporaryDir folder;
    std::unique_ptr<Main> main;
    std::unique_ptr<frmProcurar> window;
};

Book &book()
{
    static Book b;
    if (b.main)
        return b;
    makeSeededProgramFolder(b.folder.path(), kContacts, kGroups, kSeed);
    // No message box may wait for a user during the run.
    MsgBox::setTestDouble(true);
    b.main = std::make_unique<Main>();
    b.main->Load(); // the start-up: all groups listed
    b.main->show();
    b.window = std::make_unique<frmProcurar>();
    b.window->setAttribute(Qt::WA_DeleteOnClose, false);
    b.window->Load();
    return b;
}

void firstPress(benchmark::State &bench, QRadioButton *frmProcurar::*option, const QString &typed)
{
    Book &b = book();
    (b.window.get()->*option)->click();
    b.window->txtProcurar->setText(typed);
    for (auto _ : bench) {
        b.window->Reset_Pesquisa();
        b.window->cmdProcurar_Click();
    }
    bench.counters["hits"] = double(b.window->hits().size());
    bench.counters["phones"] = double(b.window->phoneRows());
}

void BM_SearchName(benchmark::State &bench)
{
    firstPress(bench, &frmProcurar::opcaoNome, QStringLiteral("silva"));
}

void BM_SearchNotes(benchmark::State &bench)
{
    firstPress(bench, &frmProcurar::opcaoObs, QStringLiteral("fatura enviada"));
}

void BM_SearchTelephone(benchmark::State &bench)
{
    firstPress(bench, &frmProcurar::opcaoTelefone, QStringLiteral("21 555"));
}

void nextPress(benchmark::State &bench, QRadioButton *frmProcurar::*option, const QString &typed)
{
    Book &b = book();
    (b.window.get()->*option)->click();
    b.window->txtProcurar->setText(typed);
    b.window->cmdProcurar_Click();
    for (auto _ : bench) {
        b.window->cmdProcurar_Click();
        // Past the last hit the search starts again; that press is not a next hit.
        if (b.window->hitIndex() < 0 && b.window->phoneRows() == 0) {
            bench.PauseTiming();
            b.window->cmdProcurar_Click();
            bench.ResumeTiming();
        }
    }
}

void BM_NextHitName(benchmark::State &bench)
{
    nextPress(bench, &frmProcurar::opcaoNome, QStringLiteral("silva"));
}

void BM_NextHitTelephone(benchmark::State &bench)
{
    nextPress(bench, &frmProcurar::opcaoTelefone, QStringLiteral("21 555"));
}

// The limit: the SQL walked with raw sqlite3 calls into QStrings, on the
// program's connection (its collation and Unicode like()) or on a plain one.
void rawWalk(benchmark::State &bench, const char *sql, const QString &parameter, bool plainConnection = false)
{
    book();
    sqlite3 *db = DE::instance().cn.handle();
    if (plainConnection)
        sqlite3_open_v2(DE::instance().cn.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        bench.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    const QByteArray pattern = parameter.toUtf8();
    std::size_t values = 0;
    for (auto _ : bench) {
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
            sqlite3_bind_text(stmt, i, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
        std::vector<QString> texts;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 1; c < sqlite3_column_count(stmt); ++c)
                texts.push_back(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c)));
        }
        sqlite3_reset(stmt);
        values = texts.size();
        benchmark::DoNotOptimize(texts);
    }
    sqlite3_finalize(stmt);
    if (plainConnection)
        sqlite3_close(db);
    bench.counters["values"] = double(values);
}

void BM_SearchName_limit(benchmark::State &bench)
{
    rawWalk(bench, findCommand("cmdProcurarNome")->sql, QStringLiteral("%silva%"));
}

void BM_SearchNotes_limit(benchmark::State &bench)
{
    rawWalk(bench, findCommand("cmdProcurarObs")->sql, QStringLiteral("%fatura enviada%"));
}

// What the database engine alone needs for the same rows: SQLite's own
// (ASCII) LIKE without ordering; the window orders nothing itself.
void BM_SearchNotes_engine(benchmark::State &bench)
{
    rawWalk(bench, "SELECT ID, Nome FROM TblLista WHERE Obs LIKE ? ESCAPE '\\'",
            QStringLiteral("%fatura enviada%"), true);
}

void BM_SearchTelephone_limit(benchmark::State &bench)
{
    rawWalk(bench, findCommand("cmdProcurarTelefone")->sql, QString());
}

void BM_SearchTelephone_engine(benchmark::State &bench)
{
    rawWalk(bench, "SELECT ID, Telefone1, Telefone2 FROM TblLista", QString(), true);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("SearchName", BM_SearchName)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchName_limit", BM_SearchName_limit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchNotes", BM_SearchNotes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchNotes_limit", BM_SearchNotes_limit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchNotes_engine", BM_SearchNotes_engine)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchTelephone", BM_SearchTelephone)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchTelephone_limit", BM_SearchTelephone_limit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchTelephone_engine", BM_SearchTelephone_engine)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NextHitName", BM_NextHitName)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NextHitTelephone", BM_NextHitTelephone)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    book().window.reset();
    book().main.reset();
    DE::reset();
    return 0;
}
