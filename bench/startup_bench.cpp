// The program's start-up at 1,000 to 1,000,000 contacts, from its start to its
// first painted main window, next to the limit measured in the same run: a
// small program (this one, started again with --limit) that opens the same
// database on a bare connection, reads the same contacts in name order into
// one block of UTF-8, fills a uniform-row list model and paints it in a window of the
// main window's size. Both are started as processes of their own; each writes
// the moment of its first paint and its resident memory then, which are the
// figures (the program's memory, not this process's). The books are
// measured freshly seeded and again after VACUUM, which packs the file. The
// program starts with the birthday warning off, and once more with the
// default settings, whose birthday check is to cost little beside it.
//
// The program is started with --quit-after-first-paint and
// QT_QPA_PLATFORM=offscreen unless another platform is set.

#include "data/Collation.h"
#include "support/BookWindow.h"
#include "support/Limits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long residentKb()
{
    return long(residentMegabytes() * 1024.0);
}

// --- the limit, run as a process of its own ---

int runLimit(int argc, char **argv, const QString &database)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(9600 / 15, 7000 / 15); // the main window's size in pixels at 96 dpi
    auto *view = new QListView(&window);
    view->setUniformItemSizes(true);
    view->setGeometry(8, 50, 321, 132);
    BareModel model;
    view->setModel(&model);

    sqlite3 *db = openBare(database);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Nome, Grupo FROM TblLista ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
                       -1, &rows, nullptr);
    BareModel::Rows read;
    while (sqlite3_step(rows) == SQLITE_ROW)
        read.add(sqlite3_column_int64(rows, 0), sqlite3_column_text(rows, 1), sqlite3_column_bytes(rows, 1));
    sqlite3_finalize(rows);
    model.reset(std::move(read));

    // The first paint: written once it has reached the screen.
    struct Probe : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                QTimer::singleShot(0, this, [] {
                    std::printf("first-paint-ns %lld\nresident-kb %ld\n", monotonicNs(), residentKb());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    } probe;
    window.installEventFilter(&probe);
    window.show();
    const int result = app.exec();
    closeBare(db);
    return result;
}

// --- the measurement ---

QString g_self;

struct Start
{
    double ms = 0;
    double residentMb = 0;
};

// Starts the command and waits for its first paint; false when it did not report one.
bool startOnce(const QString &program, const QStringList &arguments, Start &start)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return false;
    qint64 painted = 0;
    long resident = 0;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-paint-ns "))
            painted = line.mid(15).toLongLong();
        else if (line.startsWith("resident-kb "))
            resident = line.mid(12).toLong();
    }
    if (painted == 0 || process.exitCode() != 0)
        return false;
    start.ms = double(painted - started) / 1e6;
    start.residentMb = double(resident) / 1024.0;
    return true;
}

// The settings a start-up reads: the book's path and, with the birthday
// warning off, no birthday check at all; otherwise the warning as it is by
// default (at start-up, no day ahead: nobody listed, no window in the way).
void writeSettings(const QString &folder, bool warningOff)
{
    QFile ini(folder + QStringLiteral("/config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[basedados]\ncaminhobd=" + (folder + QStringLiteral("/zembra.mdb")).toUtf8() + "\n" +
              (warningOff ? "[aniversarios]\naviso=2\n" : ""));
}

// A program folder for the book, freshly seeded or packed.
QString startFolder(int contacts, bool vacuumed)
{
    static std::map<std::pair<int, bool>, QString> made;
    QString &folder = made[{contacts, vacuumed}];
    if (!folder.isEmpty())
        return folder;
    folder = bookFolder(contacts);
    if (vacuumed) {
        const QString packed = folder + QStringLiteral("/packed");
        QDir().mkpath(packed);
        for (const char *file : {"semfoto_big.jpg", "fotoerro_big.jpg"})
            QFile::copy(folder + u'/' + QLatin1String(file), packed + u'/' + QLatin1String(file));
        sqlite3 *db = nullptr;
        sqlite3_open(bookDatabase(contacts).toUtf8().constData(), &db);
        registerTextFunctions(db); // the name index is in the program's collation
        sqlite3_exec(db, ("VACUUM INTO '" + packed + "/zembra.mdb'").toUtf8().constData(), nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        folder = packed;
    }
    return folder;
}

void measure(benchmark::State &bench, bool limit, bool vacuumed, bool defaults = false)
{
    const QString folder = startFolder(int(bench.range(0)), vacuumed);
    writeSettings(folder, !defaults);
    const QString program = limit ? g_self : QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra");
    const QStringList arguments =
        limit ? QStringList{QStringLiteral("--limit"), folder + QStringLiteral("/zembra.mdb")}
              : QStringList{QStringLiteral("--folder"), folder, QStringLiteral("--quit-after-first-paint")};
    Start start;
    for (auto _ : bench) {
        if (!startOnce(program, arguments, start)) {
            bench.SkipWithError("no first paint reported");
            return;
        }
        bench.SetIterationTime(start.ms / 1000.0);
    }
    bench.counters["resident_MB"] = start.residentMb;
}

void BM_Startup(benchmark::State &bench)
{
    measure(bench, false, false);
}

// The default settings: the birthday check runs at start-up.
void BM_Startup_defaults(benchmark::State &bench)
{
    measure(bench, false, false, true);
}

void BM_Startup_limit(benchmark::State &bench)
{
    measure(bench, true, false);
}

void BM_Startup_vacuumed(benchmark::State &bench)
{
    measure(bench, false, true);
}

void BM_Startup_vacuumed_limit(benchmark::State &bench)
{
    measure(bench, true, true);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--limit")
        return runLimit(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    for (const int contacts : {1000, 10000, 100000, 1000000}) {
        using Function = void (*)(benchmark::State &);
        const std::pair<const char *, Function> measurements[] = {
            {"Startup", BM_Startup},
            {"Startup_defaults", BM_Startup_defaults},
            {"Startup_limit", BM_Startup_limit},
            {"Startup_vacuumed", BM_Startup_vacuumed},
            {"Startup_vacuumed_limit", BM_Startup_vacuumed_limit}};
        for (const auto &[name, function] : measurements) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(contacts)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
