// The group dialogs on a book of 100,000 contacts in two groups of 50,000:
// deleting a group with its contacts, moving its contacts and deleting it,
// and moving its contacts, each next to the same bare SQLite statements run
// in the same way on the same connection (and the deletion once more on a
// copy whose name indexes use the binary order: the goal is within 1.3 times
// that); then the main window brought up to date after a change, next to a
// bare program refilling a bare combo and list view with the same rows. The
// book is put back as it was between iterations, outside the measured time.

#include "admin/GroupDialogs.h"
#include "data/DE.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "support/BinaryNames.h"
#include "support/Limits.h"
#include "support/Restoring.h"
#include "support/Seed.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kContacts = 100000;
constexpr int kGroups = 2;
constexpr unsigned kSeed = 42;
constexpr int kIterations = 10;

// The seeded book with the started main window, made once for the whole run.
// Group 'changed' is the one deleted or emptied; 'other' receives its contacts.
struct Book
{
    Book()
    {
        makeSeededProgramFolder(folder.path(), kContacts, kGroups, kSeed);
        window = std::make_unique<Main>();
        window->Load();
        window->show();
        const Recordset groups =
            DE::instance().cn.statement("SELECT ID FROM TblGrupos ORDER BY ID").fetchAll();
        changed = groups.id(0, 0);
        other = groups.id(1, 0);
        const QByteArray id = QByteArray::number(changed);
        execOnBook("CREATE TEMP TABLE saved AS SELECT * FROM TblLista WHERE Grupo = " + id);
        execOnBook("CREATE TEMP TABLE savedGroup AS SELECT * FROM TblGrupos WHERE ID = " + id);
    }

    // The group and its contacts as they were before the measured change.
    void restore()
    {
        execOnBook("BEGIN; DELETE FROM TblLista WHERE ID IN (SELECT ID FROM temp.saved); "
                   "INSERT INTO TblLista SELECT * FROM temp.saved; "
                   "INSERT OR IGNORE INTO TblGrupos SELECT * FROM temp.savedGroup; COMMIT");
    }

    QTemporaryDir folder;
    std::unique_ptr<Main> window;
    qint64 changed = 0;
    qint64 other = 0;
};

Book &book()
{
    static Book b;
    return b;
}

// Runs the change once per iteration on the restored book.
template <typename Change> void measure(benchmark::State &bench, Change change)
{
    measureRestoring(bench, book(), change);
    bench.counters["contacts_changed"] = kContacts / kGroups;
}

// The bare statements, prepared once, in one transaction when there are several.
void measureBare(benchmark::State &bench, const char *first, const char *second)
{
    sqlite3 *db = DE::instance().cn.handle();
    sqlite3_stmt *statements[2] = {};
    sqlite3_prepare_v2(db, first, -1, &statements[0], nullptr);
    if (second)
        sqlite3_prepare_v2(db, second, -1, &statements[1], nullptr);
    measure(bench, [&](Book &b) {
        if (second)
            execOnBook("BEGIN");
        for (sqlite3_stmt *statement : statements) {
            if (!statement)
                continue;
            const int count = sqlite3_bind_parameter_count(statement);
            // Parameters: (target, group) for the move, (group) for the others.
            if (count == 2) {
                sqlite3_bind_int64(statement, 1, b.other);
                sqlite3_bind_int64(statement, 2, b.changed);
            } else {
                sqlite3_bind_int64(statement, 1, b.changed);
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(statement);
        }
        if (second)
            execOnBook("COMMIT");
    });
    for (sqlite3_stmt *statement : statements)
        sqlite3_finalize(statement);
}

const char *const kDeleteContacts = "DELETE FROM TblLista WHERE Grupo = ?";
const char *const kMoveContacts = "UPDATE TblLista SET Grupo = ? WHERE Grupo = ?";
const char *const kDeleteGroup = "DELETE FROM TblGrupos WHERE ID = ?";

void BM_DeleteWithContacts(benchmark::State &bench)
{
    measure(bench, [](Book &b) { GroupDialogs::eliminarComContactos(b.changed); });
}

void BM_DeleteWithContacts_limit(benchmark::State &bench)
{
    measureBare(bench, kDeleteContacts, kDeleteGroup);
}

// The same two statements in one transaction on a copy of the book whose
// name indexes use the binary order, through a bare connection of its own:
// what the deletion costs without the name collation.
void BM_DeleteWithContacts_binaryNames(benchmark::State &bench)
{
    struct Copy
    {
        BinaryNamesBook names{book().folder.filePath(QStringLiteral("binary.mdb"))};
        const QByteArray id = QByteArray::number(book().changed);
        Copy()
        {
            names.exec("CREATE TEMP TABLE saved AS SELECT * FROM TblLista WHERE Grupo = " + id);
            names.exec("CREATE TEMP TABLE savedGroup AS SELECT * FROM TblGrupos WHERE ID = " + id);
        }
        void restore()
        {
            names.exec("BEGIN; DELETE FROM TblLista WHERE ID IN (SELECT ID FROM temp.saved); "
                       "INSERT INTO TblLista SELECT * FROM temp.saved; "
                       "INSERT OR IGNORE INTO TblGrupos SELECT * FROM temp.savedGroup; COMMIT");
        }
    } copy;
    sqlite3 *db = copy.names.db();
    sqlite3_stmt *deleteContacts = nullptr, *deleteGroup = nullptr;
    sqlite3_prepare_v2(db, kDeleteContacts, -1, &deleteContacts, nullptr);
    sqlite3_prepare_v2(db, kDeleteGroup, -1, &deleteGroup, nullptr);
    measureRestoring(bench, copy, [&](Copy &c) {
        c.names.exec("BEGIN");
        for (sqlite3_stmt *statement : {deleteContacts, deleteGroup}) {
            sqlite3_bind_int64(statement, 1, book().changed);
            if (sqlite3_step(statement) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(statement);
        }
        c.names.exec("COMMIT");
    });
    sqlite3_finalize(deleteContacts);
    sqlite3_finalize(deleteGroup);
    bench.counters["contacts_changed"] = kContacts / kGroups;
}

void BM_MoveAndDelete(benchmark::State &bench)
{
    measure(bench, [](Book &b) { GroupDialogs::moverEEliminar(b.changed, b.other); });
}

void BM_MoveAndDelete_limit(benchmark::State &bench)
{
    measureBare(bench, kMoveContacts, kDeleteGroup);
}

void BM_MoveContacts(benchmark::State &bench)
{
    measure(bench, [](Book &b) { GroupDialogs::moverContactos(b.changed, b.other); });
}

void BM_MoveContacts_limit(benchmark::State &bench)
{
    measureBare(bench, kMoveContacts, nullptr);
}

// The main window after a change: filter rebuilt and list of all groups loaded.
void BM_MainUpToDate(benchmark::State &bench)
{
    Main &window = *book().window;
    const auto update = [&] {
        GroupDialogs::actualizarMain();
        window.ListaNomes->viewport()->repaint();
    };
    update(); // warm, as the limit is
    for (auto _ : bench)
        update();
    bench.counters["rows"] = window.ListaNomes->ListCount();
}

// The limit: a bare program on a connection of its own refills a combo with
// the groups and a uniform-row list view of the main list's size with every
// contact of the groups seen (a flag per group ID), in name order along the
// covering name index, into the memory of the list before, and repaints the
// list.
void BM_MainUpToDate_limit(benchmark::State &bench)
{
    Main &window = *book().window;
    sqlite3 *db = openBare(state().CaminhoBD);
    sqlite3_stmt *groups = nullptr, *names = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, NomeGrupo FROM TblGrupos WHERE IdUtilizador = 0 ORDER BY ID", -1,
                       &groups, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT ID, Nome, Grupo FROM TblLista INDEXED BY IdxListaNome "
                       "ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
                       -1, &names, nullptr);
    auto text = [](sqlite3_stmt *stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    QComboBox combo;
    QListView list;
    list.setUniformItemSizes(true);
    BareModel model;
    list.setModel(&model);
    list.resize(window.ListaNomes->size());
    list.show();
    std::vector<char> seen; // a flag per group ID
    const auto refill = [&] {
        combo.clear();
        std::fill(seen.begin(), seen.end(), 0);
        while (sqlite3_step(groups) == SQLITE_ROW) {
            const auto id = std::size_t(sqlite3_column_int64(groups, 0));
            if (id >= seen.size())
                seen.resize(id + 1, 0);
            seen[id] = 1;
            combo.addItem(text(groups, 1), qint64(id));
        }
        sqlite3_reset(groups);
        BareModel::Rows shown = model.take(); // the old list goes first; its memory takes the new one
        while (sqlite3_step(names) == SQLITE_ROW) {
            const auto group = std::size_t(sqlite3_column_int64(names, 2));
            if (group < seen.size() && seen[group])
                shown.add(sqlite3_column_int64(names, 0), sqlite3_column_text(names, 1),
                          sqlite3_column_bytes(names, 1));
        }
        sqlite3_reset(names);
        model.reset(std::move(shown));
        list.viewport()->repaint();
    };
    refill(); // the first fill and paint of new widgets is not the work measured
    for (auto _ : bench)
        refill();
    bench.counters["rows"] = double(model.rows.size());
    sqlite3_finalize(groups);
    sqlite3_finalize(names);
    closeBare(db);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const struct
    {
        const char *name;
        void (*run)(benchmark::State &);
    } benchmarks[] = {
        {"DeleteWithContacts", BM_DeleteWithContacts},
        {"DeleteWithContacts_limit", BM_DeleteWithContacts_limit},
        {"DeleteWithContacts_binaryNames", BM_DeleteWithContacts_binaryNames},
        {"MoveAndDelete", BM_MoveAndDelete},
        {"MoveAndDelete_limit", BM_MoveAndDelete_limit},
        {"MoveContacts", BM_MoveContacts},
        {"MoveContacts_limit", BM_MoveContacts_limit},
        {"MainUpToDate", BM_MainUpToDate},
        {"MainUpToDate_limit", BM_MainUpToDate_limit},
    };
    // Each measurement right beside its limit.
    for (const auto &b : benchmarks)
        benchmark::RegisterBenchmark(b.name, b.run)->Unit(benchmark::kMillisecond)->Iterations(kIterations);

    benchmark::Initialize(&argc, argv);
    book(); // before any case, whichever runs first
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    book().window.reset();
    DE::reset();
    return 0;
}
