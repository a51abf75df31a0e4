// The birthday list and the memo windows, each next to the limit of the same
// work measured in the same run:
// - filling the birthday list from 100,000 and 1,000,000 contacts next to a
//   bare program that asks for exactly the same rows with the best plan,
//   sorts them by name and shows them in a bare view of a bare model;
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
#include "support/Limits.h"
#include "support/Seed.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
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

// --- the birthday list over 100,000 and 1,000,000 contacts ---

// The Birthdays command's fill: the rows of the coming 30 days (16 June to
// 15 July) into the list.
void BM_Birthdays_fill(benchmark::State &bench)
{
    book(int(bench.range(0)));
    int entries = 0;
    for (auto _ : bench) {
        entries = frmAniversarios::Listar_Aniversarios();
    }
    bench.counters["entries"] = entries;
}

// The bare list of the limit: three columns read from the rows as they are
// painted (the name as the book stores it, the date, the ID), the icon on
// today's; no object per row.
class BareBirthdays : public QAbstractTableModel
{
  public:
    struct Row
    {
        qint64 id;
        std::size_t nameBegin, nameEnd; // in names
        int day;
        bool inJune;
    };

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(order.size());
    }
    int columnCount(const QModelIndex &) const override { return 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row &row = rows[order[std::size_t(index.row())]];
        if (role == Qt::DecorationRole && index.column() == 0 && row.inJune && row.day == 16)
            return icon;
        if (role != Qt::DisplayRole)
            return QVariant();
        switch (index.column()) {
        case 0:
            return QString::fromUtf8(names.data() + row.nameBegin, qsizetype(row.nameEnd - row.nameBegin));
        case 1:
            return QString::number(row.day) +
                   (row.inJune ? QStringLiteral(" – June") : QStringLiteral(" – July"));
        default:
            return QString::number(row.id);
        }
    }
    void refill(const std::function<void()> &fill)
    {
        beginResetModel();
        fill();
        endResetModel();
    }

    QIcon icon{QStringLiteral(":/icons/panel_aniversario.svg")};
    std::string names;
    std::vector<Row> rows;
    std::vector<std::size_t> order; // positions in rows, in name order
};

// The limit: a bare program that knows the seeded book holds plain names and
// plain day and month numbers asks for exactly the rows of 16 June to
// 15 July in the groups everyone sees, through the birthday index; makes
// each name's sort key once, by an ICU collator of its own with the same
// rule, into one block; sorts the positions by key; and shows them in a bare
// view of the same three columns. Its memory is reused from fill to fill.
void BM_Birthdays_limit(benchmark::State &bench)
{
    book(int(bench.range(0)));
    sqlite3 *db = openBare(state().CaminhoBD);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT L.ID, L.Nome, L.Dia, L.Mes FROM TblLista AS L INDEXED BY IdxListaAniversario "
            "CROSS JOIN TblGrupos AS G ON G.ID = L.Grupo "
            "WHERE L.Dia <> '' AND L.Mes <> '' "
            "AND (CAST(L.Mes AS INTEGER) * 100 + CAST(L.Dia AS INTEGER)) BETWEEN 616 AND 715 "
            "AND G.IdUtilizador = 0",
            -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // ICU itself, as the name order is defined: Portuguese, case ignored.
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("pt_PT", &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    std::vector<UChar> utf16;
    std::string keys;
    std::vector<std::size_t> keyEnds;
    // Appends the sort key of a UTF-8 name to 'keys'.
    const auto addKey = [&](const char *name, int bytes) {
        utf16.resize(std::size_t(bytes) + 1); // never more UTF-16 units than UTF-8 bytes
        int32_t units = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strFromUTF8(utf16.data(), int32_t(utf16.size()), &units, name, bytes, &error);
        const std::size_t at = keys.size();
        keys.resize(at + 64);
        int32_t length =
            ucol_getSortKey(collator, utf16.data(), units, reinterpret_cast<uint8_t *>(keys.data() + at), 64);
        if (length > 64) {
            keys.resize(at + std::size_t(length));
            ucol_getSortKey(collator, utf16.data(), units, reinterpret_cast<uint8_t *>(keys.data() + at),
                            length);
        }
        keys.resize(at + std::size_t(length));
        keyEnds.push_back(keys.size());
    };
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    BareBirthdays model;
    view.setModel(&model);
    int entries = 0;
    for (auto _ : bench) {
        model.refill([&] {
            model.names.clear();
            model.rows.clear();
            keys.clear();
            keyEnds.clear();
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
                const int bytes = sqlite3_column_bytes(stmt, 1);
                const std::size_t begin = model.names.size();
                model.names.append(name, std::size_t(bytes));
                addKey(name, bytes);
                model.rows.push_back({sqlite3_column_int64(stmt, 0), begin, model.names.size(),
                                      sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3) == 6});
            }
            sqlite3_reset(stmt);
            const auto key = [&](std::size_t i) {
                const std::size_t begin = i == 0 ? 0 : keyEnds[i - 1];
                return std::string_view(keys.data() + begin, keyEnds[i] - begin);
            };
            model.order.resize(model.rows.size());
            std::iota(model.order.begin(), model.order.end(), std::size_t(0));
            std::sort(model.order.begin(), model.order.end(), [&](std::size_t a, std::size_t b) {
                const int order = key(a).compare(key(b));
                return order != 0 ? order < 0 : model.rows[a].id < model.rows[b].id;
            });
        });
        entries = model.rowCount(QModelIndex());
    }
    bench.counters["entries"] = entries;
    sqlite3_finalize(stmt);
    closeBare(db);
    ucol_close(collator);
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
        entries = frmAniversarios::existing()->ListViewAniversarios->model()->rowCount();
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
    int step = 0;
    for (auto _ : bench) {
        sqlite3_bind_int64(stmt, 1, 495 + (step++ % 2) * 15);
        sqlite3_bind_int64(stmt, 2, 645);
        sqlite3_bind_int64(stmt, 3, 2775);
        sqlite3_bind_int64(stmt, 4, 1395);
        sqlite3_bind_text(stmt, 5, "Tahoma", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, "8,25", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 7, "False", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 8, "False", -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 9, 65535);
        sqlite3_bind_int64(stmt, 10, memo->txtId.toLongLong());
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
    for (const int contacts : {100000, 1000000}) {
        benchmark::RegisterBenchmark("Birthdays_fill", BM_Birthdays_fill)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Birthdays_limit", BM_Birthdays_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_book.reset();
    return 0;
}
