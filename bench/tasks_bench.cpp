// The due-task check, which runs every second, and the opening of the task
// list, each next to the limit of the same work measured in the same run, by
// a bare program on a connection of its own: the due task found with the best
// plan, and the same tasks read, put into a bare tree and painted.

#include "data/DE.h"
#include "organizer/TaskCheck.h"
#include "organizer/frmListaTarefas.h"
#include "platform/Clock.h"
#include "shell/core/SharedState.h"
#include "support/Limits.h"
#include "support/Seed.h"

#include <QApplication>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kUsers = 100;
constexpr int kTasksPerUser = 1000; // 100,000 in the book
constexpr int kListUser = 1000;     // owner of a list of 10,000 tasks
constexpr int kListTasks = 10000;
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 0));

// Tasks from two days ago to two years ahead at random minutes: each user has
// a few due, as after a weekend away, and the rest to come.
void seedTasks(int owner, int count, std::mt19937 &random)
{
    std::uniform_int_distribution<int> day(-2, 730), minute(0, 24 * 60 - 1), kind(1, 5);
    Statement &insert = DE::instance().cn.statement(
        "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        insert.bindText(1,
                        QStringLiteral("Tarefa %1 do utilizador %2: telefonar ao cliente").arg(i).arg(owner));
        insert.bindText(2, kNow.date().addDays(day(random)).toString(Qt::ISODate));
        insert.bindText(3, QTime(0, 0).addSecs(60 * minute(random)).toString(QStringLiteral("HH:mm")));
        insert.bindInt(4, owner);
        insert.bindInt(5, kind(random));
        insert.execute();
    }
}

// The book, made once for the whole run.
void useBook()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (folder)
        return;
    folder = std::make_unique<QTemporaryDir>();
    makeSeededProgramFolder(folder->path(), 1000, 10, 42);
    state().IdiomaActual = QStringLiteral("InglesUK");
    Connection &cn = DE::instance().cn;
    std::mt19937 random(7);
    Transaction transaction(cn);
    for (const char *kind : {"None", "Daily", "Weekly", "Monthly", "Yearly"})
        DE::instance().run("cmdINSERTRepeticao", {QString::fromLatin1(kind)});
    for (int user = 1; user <= kUsers; ++user)
        seedTasks(user, kTasksPerUser, random);
    seedTasks(kListUser, kListTasks, random);
    transaction.commit();
    cn.execute("ANALYZE");
    Clock::setNow(kNow);
}

// Every column of every row of a bound statement into QStrings, then reset.
std::size_t readAll(sqlite3_stmt *stmt)
{
    std::vector<QString> texts;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(stmt); ++column)
            texts.push_back(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                  sqlite3_column_bytes(stmt, column)));
    }
    sqlite3_reset(stmt);
    return texts.size();
}

void BM_check(benchmark::State &bench)
{
    useBook();
    const QString owner = QStringLiteral("42");
    bool due = false;
    for (auto _ : bench) {
        TaskRow task;
        benchmark::DoNotOptimize(due = TaskCheck::findDue(kNow, owner, task));
    }
    bench.counters["due"] = due;
}

// The limit: what a bare program on a connection of its own asks for the
// same answer: the last due task of earlier days, else the last of today's
// up to this minute, each one row read backwards along the user's index.
void BM_check_limit(benchmark::State &bench)
{
    useBook();
    sqlite3 *db = openBare(state().CaminhoBD);
    sqlite3_stmt *today = nullptr;
    sqlite3_stmt *earlier = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT * FROM TblTarefas WHERE Utilizador = ? AND Data = ? AND Hora <= ? "
                       "ORDER BY Data DESC, Hora DESC, ID DESC LIMIT 1",
                       -1, &today, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT * FROM TblTarefas WHERE Utilizador = ? AND Data < ? "
                       "ORDER BY Data DESC, Hora DESC, ID DESC LIMIT 1",
                       -1, &earlier, nullptr);
    const QByteArray date = kNow.date().toString(Qt::ISODate).toUtf8();
    const QByteArray time = kNow.time().toString(QStringLiteral("HH:mm")).toUtf8();
    for (auto _ : bench) {
        sqlite3_bind_int64(earlier, 1, 42);
        sqlite3_bind_text(earlier, 2, date.constData(), int(date.size()), SQLITE_STATIC);
        std::size_t found = readAll(earlier);
        if (!found) {
            sqlite3_bind_int64(today, 1, 42);
            sqlite3_bind_text(today, 2, date.constData(), int(date.size()), SQLITE_STATIC);
            sqlite3_bind_text(today, 3, time.constData(), int(time.size()), SQLITE_STATIC);
            found = readAll(today);
        }
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(today);
    sqlite3_finalize(earlier);
    closeBare(db);
}

// The task list of a user with 10,000 tasks, from creation to its first paint.
void BM_taskList(benchmark::State &bench)
{
    useBook();
    state().IDUtilizador = QString::number(kListUser);
    int items = 0;
    for (auto _ : bench) {
        frmListaTarefas list;
        list.Load();
        list.show();
        QApplication::processEvents();
        items = list.ListViewTarefas->topLevelItemCount();
        list.close();
    }
    bench.counters["items"] = items;
}

// Its parts: reading the 10,000 tasks, and filling an open list with them.
void BM_taskList_read(benchmark::State &bench)
{
    useBook();
    std::size_t rows = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            rows = TaskRow::all("cmdListarTarefas", {QString::number(kListUser)}).size());
    bench.counters["rows"] = double(rows);
}

void BM_taskList_fill(benchmark::State &bench)
{
    useBook();
    state().IDUtilizador = QString::number(kListUser);
    const std::vector<TaskRow> tasks =
        TaskRow::all("cmdListarTarefas", {QString::number(kListUser)});
    frmListaTarefas list;
    list.Load();
    for (auto _ : bench)
        list.Preencher_Lista(tasks);
    list.close();
}

// The limit of the whole list: a bare program reads the same 10,000 tasks on a
// connection of its own along the user's index, fills a bare tree of the
// list's size with the same four columns (date in the short form, today's
// with an icon), shows it and paints it.
void BM_taskList_limit(benchmark::State &bench)
{
    useBook();
    sqlite3 *db = openBare(state().CaminhoBD);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT T.Tarefa, T.Data, T.Hora, R.Nome FROM TblTarefas AS T "
                       "INDEXED BY IdxTarefasUtilizador CROSS JOIN TblRepeticao AS R ON R.ID = T.IDRepeticao "
                       "WHERE T.Utilizador = ? ORDER BY T.Data, T.Hora, T.ID",
                       -1, &stmt, nullptr);
    const QIcon icon(QStringLiteral(":/icons/panel_aniversario.svg"));
    const QString today = kNow.date().toString(Qt::ISODate);
    const QLocale locale;
    auto text = [&](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    int items = 0;
    for (auto _ : bench) {
        QTreeWidget list;
        list.setColumnCount(4);
        list.setUniformRowHeights(true);
        list.setRootIsDecorated(false);
        list.resize(520, 232); // the list's size in the window
        QHash<QString, QString> shortDates;
        QList<QTreeWidgetItem *> rows;
        sqlite3_bind_int64(stmt, 1, kListUser);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString date = text(1);
            QString &shown = shortDates[date];
            if (shown.isNull())
                shown = locale.toString(QDate::fromString(date, Qt::ISODate), QLocale::ShortFormat);
            auto *row = new QTreeWidgetItem({text(0), shown, text(2), text(3)});
            if (date == today)
                row->setIcon(0, icon);
            rows << row;
        }
        sqlite3_reset(stmt);
        list.addTopLevelItems(rows);
        list.show();
        QApplication::processEvents();
        items = list.topLevelItemCount();
    }
    bench.counters["items"] = items;
    sqlite3_finalize(stmt);
    closeBare(db);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("check", BM_check)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("check_limit", BM_check_limit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("taskList_10000", BM_taskList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("taskList_10000_read", BM_taskList_read)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("taskList_10000_fill", BM_taskList_fill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("taskList_10000_limit", BM_taskList_limit)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DE::reset();
    return 0;
}
