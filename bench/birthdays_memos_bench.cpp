// The birthday list and the memo windows, each next to the limit of the same
// work measured in the same run:
// - filling the birthday list from 100,000 contacts next to a bare SQLite scan
//   of the same rows (the command's own statement, columns read in place);
// - opening the birthday window with 1,000 entries (the Birthdays command up
//   to the first paint);
// - the start-up with 100 memos next to the same start-up without memos and
//   next to creating and showing 100 bare windows with the same widgets;
// - one step of a memo drag (move and store) next to a bare SQLite update of
//   the same row.

#include "data/Commands.h"
#include "data/DE.h"
#include "organizer/Organizer.h"
#include "organizer/frmAniversarios.h"
#include "organizer/frmMemo.h"
#include "platform/Clock.h"
#include "shell/Main.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "support/Seed.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kGroups = 20;
constexpr unsigned kSeed = 42;
const QDate kToday(2026, 6, 16);

// A seeded program folder and its started main window; one book at a time.
struct Book
{
    explicit Book(int contacts)
    {
        makeSeededProgramFolder(folder.path(), contacts, kGroups, kSeed);
        // No modal birthday list at start-up: nobody would close it.
        Escrever_INI(QStringLiteral("aniversarios"), QStringLiteral("aviso"), QStringLiteral("2"));
        DE::instance().cn.execute("DELETE FROM TblMemos");
        start();
    }

    void start()
    {
        window.reset();
        SharedState &s = state();
        window = std::make_unique<Main>();
        window->Load();
        s.DiasAvisoAniversario = 30;
    }

    QTemporaryDir folder;
    std::unique_ptr<Main> window;
};

// Gone before the application is (main() resets it).
std::unique_ptr<Book> g_book;

Book &book(int contacts)
{
    static int size = -1;
    if (size != contacts) {
        g_book.reset();
        g_book = std::make_unique<Book>(contacts);
        size = contacts;
        if (contacts == 1000) {
            // Every one of them has a birthday in the coming days.
            DE::instance().cn.execute("UPDATE TblLista SET Dia = CAST(16 + ID % 5 AS TEXT), Mes = '6'");
        }
    }
    return *g_book;
}

// --- the birthday list over 100,000 contacts ---

// The Birthdays command's fill: the command's rows into the list.
void BM_Birthdays_fill(benchmark::State &bench)
{
    book(100000);
    int entries = 0;
    for (auto _ : bench) {
        entries = frmAniversarios::Listar_Aniversarios();
    }
    bench.counters["entries"] = entries;
}

// The limit: the same statement stepped to its end, each column read in place.
void BM_Birthdays_limit(benchmark::State &bench)
{
    book(100000);
    sqlite3 *db = DE::instance().cn.handle();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, findCommand("cmdListarAniversarios")->sql, -1, &stmt, nullptr);
    qint64 bytes = 0;
    for (auto _ : bench) {
        sqlite3_bind_int64(stmt, 1, 0);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            bytes += sqlite3_column_int64(stmt, 0);
            for (int column = 1; column < 4; ++column) {
                sqlite3_column_text(stmt, column);
                bytes += sqlite3_column_bytes(stmt, column);
            }
            bytes += sqlite3_column_int64(stmt, 4) + sqlite3_column_int64(stmt, 5);
        }
        sqlite3_reset(stmt);
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(stmt);
}

// --- the birthday window with 1,000 entries ---

// The Birthdays command up to the first paint of its window.
void BM_Birthdays_open1000(benchmark::State &bench)
{
    Book &b = book(1000);
    int entries = 0;
    for (auto _ : bench) {
        b.window->Aniversarios_Click();
        QApplication::processEvents();
        bench.PauseTiming();
        entries = frmAniversarios::existing()->ListViewAniversarios->topLevelItemCount();
        delete frmAniversarios::existing();
        bench.ResumeTiming();
    }
    bench.counters["entries"] = entries;
}

// --- start-up with memos ---

void startUp(benchmark::State &bench, int memos)
{
    Book &b = book(1000);
    DE::instance().cn.execute("DELETE FROM TblMemos");
    for (int i = 0; i < memos; ++i) {
        DE::instance().cn.execute(
            "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
            "FontBold, FontItalic, CorFundo, Utilizador) VALUES ('Memo " +
            QByteArray::number(i) + "', 'Algumas linhas\nde texto', " + QByteArray::number(300 + 60 * i) +
            ", " + QByteArray::number(300 + 45 * i) +
            ", 2775, 1395, 'Tahoma', '8,25', 'False', 'False', 65535, 0)");
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        b.window.reset();
        bench.ResumeTiming();
        b.window = std::make_unique<Main>();
        b.window->Load();
        QApplication::processEvents();
    }
    bench.counters["memos"] = double(frmMemo::abertos().size());
}

void BM_StartUp_100memos(benchmark::State &bench)
{
    startUp(bench, 100);
}

void BM_StartUp_noMemos(benchmark::State &bench)
{
    startUp(bench, 0);
}

// The limit: 100 bare frameless windows with the memo's widgets, created and
// shown without taking the focus, their button pictures shared; no database
// and no program around them.
void BM_StartUp_100bareWindows(benchmark::State &bench)
{
    const QIcon icons[] = {
        QIcon(QStringLiteral(":/icons/memo_guardar.svg")), QIcon(QStringLiteral(":/icons/memo_fonte.svg")),
        QIcon(QStringLiteral(":/icons/memo_cor.svg")), QIcon(QStringLiteral(":/icons/memo_fechar.svg"))};
    std::vector<std::unique_ptr<QWidget>> windows;
    for (auto _ : bench) {
        bench.PauseTiming();
        windows.clear();
        bench.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            window->setAutoFillBackground(true);
            auto *title = new QLabel(QStringLiteral("Memo %1").arg(i), window.get());
            title->setGeometry(4, 2, 180, 18);
            for (int grip = 0; grip < 3; ++grip)
                new QLabel(window.get());
            for (int line = 0; line < 5; ++line)
                new QWidget(window.get());
            auto *text = new QPlainTextEdit(QStringLiteral("Algumas linhas\nde texto"), window.get());
            text->setGeometry(4, 23, 175, 66);
            for (const QIcon &icon : icons) {
                auto *button = new QPushButton(icon, QString(), window.get());
                button->setFlat(true);
                button->setGeometry(120, 2, 21, 17);
            }
            window->setGeometry(20 + 4 * i, 20 + 3 * i, 185, 93);
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->show();
            windows.push_back(std::move(window));
        }
        QApplication::processEvents();
    }
    windows.clear();
}

// --- a memo drag ---

// One step of a title drag: the window moves by a pixel and is stored.
void BM_MemoDragStep(benchmark::State &bench)
{
    book(1000);
    frmMemo *memo = frmMemo::novo(QStringLiteral("Arrastar"));
    int step = 0;
    for (auto _ : bench) {
        const int by = (step++ % 2) ? 15 : -15;
        frmMemo::RatoX = 150;
        frmMemo::RatoY = 75;
        memo->lblTitle_MouseMove(Qt::LeftButton, QPoint(150 + by, 75));
    }
    delete memo;
}

// The limit: the same update of the same row through a bare statement.
void BM_MemoDragStep_limit(benchmark::State &bench)
{
    book(1000);
    frmMemo *memo = frmMemo::novo(QStringLiteral("Arrastar"));
    sqlite3 *db = DE::instance().cn.handle();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, findCommand("cmdUpdateMemo")->sql, -1, &stmt, nullptr);
    const QByteArray title = memo->lblTitle->text().toUtf8();
    int step = 0;
    for (auto _ : bench) {
        sqlite3_bind_text(stmt, 1, title.constData(), int(title.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, "", 0, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, 495 + (step++ % 2) * 15);
        sqlite3_bind_int64(stmt, 4, 645);
        sqlite3_bind_int64(stmt, 5, 2775);
        sqlite3_bind_int64(stmt, 6, 1395);
        sqlite3_bind_text(stmt, 7, "Tahoma", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 8, "8,25", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 9, "False", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 10, "False", -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 11, 65535);
        sqlite3_bind_int64(stmt, 12, memo->txtId.toLongLong());
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    delete memo;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    registerOrganizer();
    Clock::setNow(QDateTime(kToday, QTime(10, 0)));

    benchmark::RegisterBenchmark("Birthdays_open1000", BM_Birthdays_open1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp_noMemos", BM_StartUp_noMemos)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp_100memos", BM_StartUp_100memos)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp_100bareWindows", BM_StartUp_100bareWindows)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemoDragStep", BM_MemoDragStep)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MemoDragStep_limit", BM_MemoDragStep_limit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Birthdays_fill", BM_Birthdays_fill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Birthdays_limit", BM_Birthdays_limit)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_book.reset();
    return 0;
}
