// The search window at 100,000 and 1,000,000 contacts (bookSizes): the first press of a
// name, a notes and a telephone search (main list reloaded with all groups,
// query, visibility filter, first hit shown in the main window) and the next
// hit. Each first press stands next to its limit measured in the same run:
// what the machine needs for the same work on a bare connection of its own
// and without the program's code: a bare list reloaded (BareList), then the
// same hits found in the list's order:
// - names: the names read in name order from the name index, each compared
//   byte by byte with the typed text, ASCII letters folded to one case;
// - notes: the notes read in table order and compared the same way, the hits
//   then put in the list's order;
// - telephones: the numbers read in table order, reduced to their digits and
//   searched for the typed digits, the first in the list's order kept.
// The telephone search alone (ContactSearch::phoneTable, no window) is
// measured too. Each figure counts the contacts it went through per second,
// so a search that grows faster than the book shows it.

#include "contacts/frmProcurar.h"
#include "data/ContactSearch.h"
#include "shell/Main.h"
#include "support/BareList.h"
#include "support/BookWindow.h"
#include "support/Limits.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace {

const QString kName = QStringLiteral("silva");
const QString kNotes = QStringLiteral("fatura enviada");
const QString kTelephone = QStringLiteral("21 555");

std::unique_ptr<frmProcurar> g_window;
int g_windowContacts = -1;

// The search window beside the main window of the book of that size.
frmProcurar &searchWindow(int contacts)
{
    bookWindow(contacts);
    if (!g_window || g_windowContacts != contacts) {
        g_window = std::make_unique<frmProcurar>();
        g_window->setAttribute(Qt::WA_DeleteOnClose, false);
        g_window->Load();
        g_windowContacts = contacts;
    }
    return *g_window;
}

void countContacts(benchmark::State &bench)
{
    bench.SetItemsProcessed(int64_t(bench.iterations()) * bench.range(0));
}

void firstPress(benchmark::State &bench, QRadioButton *frmProcurar::*option, const QString &typed)
{
    frmProcurar &window = searchWindow(int(bench.range(0)));
    (window.*option)->click();
    window.txtProcurar->setText(typed);
    const auto press = [&] {
        window.Reset_Pesquisa();
        window.cmdProcurar_Click();
    };
    press(); // warm, as the limit is
    for (auto _ : bench)
        press();
    bench.counters["hits"] = double(std::max<qsizetype>(window.hits().size(), window.phoneRows()));
    countContacts(bench);
}

void BM_SearchName(benchmark::State &bench)
{
    firstPress(bench, &frmProcurar::opcaoNome, kName);
}

void BM_SearchNotes(benchmark::State &bench)
{
    firstPress(bench, &frmProcurar::opcaoObs, kNotes);
}

void BM_SearchTelephone(benchmark::State &bench)
{
    firstPress(bench, &frmProcurar::opcaoTelefone, kTelephone);
}

// The telephone search alone: the table of the hits in the list's order.
void BM_SearchTelephone_search(benchmark::State &bench)
{
    Main &main = bookWindow(int(bench.range(0)));
    const QByteArray digits = ContactSearch::digitsOf(kTelephone);
    int hits = 0;
    for (auto _ : bench) {
        const ContactSearch::PhoneTable table = ContactSearch::phoneTable(
            ContactSearch::Mode::Telefone, digits, [&](qint64 id) { return main.rowOfContact(id); });
        hits = table.size();
        benchmark::DoNotOptimize(table.scan(0, digits));
    }
    bench.counters["hits"] = hits;
    countContacts(bench);
}

void nextPress(benchmark::State &bench, QRadioButton *frmProcurar::*option, const QString &typed)
{
    frmProcurar &window = searchWindow(int(bench.range(0)));
    (window.*option)->click();
    window.txtProcurar->setText(typed);
    window.cmdProcurar_Click();
    for (auto _ : bench) {
        window.cmdProcurar_Click();
        // Past the last hit the search starts again; that press is not a next hit.
        if (window.hitIndex() < 0 && window.phoneRows() == 0) {
            bench.PauseTiming();
            window.cmdProcurar_Click();
            bench.ResumeTiming();
        }
    }
}

void BM_NextHitName(benchmark::State &bench)
{
    nextPress(bench, &frmProcurar::opcaoNome, kName);
}

void BM_NextHitTelephone(benchmark::State &bench)
{
    nextPress(bench, &frmProcurar::opcaoTelefone, kTelephone);
}

// --- the limits ---

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Whether 'text' holds 'folded' (lower-case ASCII), ASCII letters of 'text' folded.
bool containsFolded(std::string_view text, std::string_view folded)
{
    if (folded.empty())
        return true;
    for (std::size_t at = 0; at + folded.size() <= text.size(); ++at) {
        if (foldAscii(text[at]) != folded[0])
            continue;
        std::size_t i = 1;
        while (i < folded.size() && foldAscii(text[at + i]) == folded[i])
            ++i;
        if (i == folded.size())
            return true;
    }
    return false;
}

std::string_view columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(stmt, column)))
                : std::string_view();
}

// Reloads the bare list and walks 'sql' on a bare connection once an
// iteration: 'begin' starts each walk, 'row' gets each row; the hits are
// counted by 'hits'. One iteration runs before the measured ones, as the
// program's window is warm.
template <typename Begin, typename Row, typename Hits>
void walk(benchmark::State &bench, const char *sql, Begin begin, Row row, Hits hits)
{
    BareList &list = bareList(int(bench.range(0)));
    sqlite3 *db = openBare(bookDatabase(int(bench.range(0))));
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        bench.SkipWithError(sqlite3_errmsg(db));
        closeBare(db);
        return;
    }
    const auto press = [&] {
        list.reload(0);
        begin();
        while (sqlite3_step(stmt) == SQLITE_ROW)
            row(stmt);
        sqlite3_reset(stmt);
    };
    press();
    for (auto _ : bench)
        press();
    sqlite3_finalize(stmt);
    closeBare(db);
    bench.counters["hits"] = double(hits());
    countContacts(bench);
}

void BM_SearchName_limit(benchmark::State &bench)
{
    const BareList &list = bareList(int(bench.range(0)));
    const std::string typed = kName.toLower().toStdString();
    std::vector<qint64> hits;
    walk(
        bench, "SELECT ID, Nome FROM TblLista ORDER BY Nome COLLATE NOCASE_UNICODE, ID",
        [&] { hits.clear(); },
        [&](sqlite3_stmt *stmt) {
            const qint64 id = sqlite3_column_int64(stmt, 0);
            if (containsFolded(columnText(stmt, 1), typed) && list.rowOf(id) >= 0)
                hits.push_back(id);
        },
        [&] { return hits.size(); });
}

void BM_SearchNotes_limit(benchmark::State &bench)
{
    const BareList &list = bareList(int(bench.range(0)));
    const std::string typed = kNotes.toLower().toStdString();
    std::vector<std::pair<int, qint64>> hits;
    walk(
        bench, "SELECT ID, Obs FROM TblLista",
        [&] {
            std::sort(hits.begin(), hits.end()); // the last walk's hits in the list's order
            hits.clear();
        },
        [&](sqlite3_stmt *stmt) {
            const qint64 id = sqlite3_column_int64(stmt, 0);
            const int row = list.rowOf(id);
            if (row >= 0 && containsFolded(columnText(stmt, 1), typed))
                hits.emplace_back(row, id);
        },
        [&] { return hits.size(); });
}

void BM_SearchTelephone_limit(benchmark::State &bench)
{
    const BareList &list = bareList(int(bench.range(0)));
    const std::string digits = ContactSearch::digitsOf(kTelephone).toStdString();
    std::string numbers;
    int firstRow = -1;
    std::size_t hits = 0;
    walk(
        bench, "SELECT ID, Telefone1, Telefone2 FROM TblLista",
        [&] {
            benchmark::DoNotOptimize(firstRow);
            firstRow = -1;
            hits = 0;
        },
        [&](sqlite3_stmt *stmt) {
            numbers.clear();
            for (const int column : {1, 2}) {
                for (const char c : columnText(stmt, column)) {
                    if (c >= '0' && c <= '9')
                        numbers.push_back(c);
                }
                numbers.push_back('|');
            }
            if (numbers.find(digits) == std::string::npos)
                return;
            const int row = list.rowOf(sqlite3_column_int64(stmt, 0));
            if (row < 0)
                return;
            ++hits;
            if (firstRow < 0 || row < firstRow)
                firstRow = row;
        },
        [&] { return hits; });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using Function = void (*)(benchmark::State &);
    const std::pair<const char *, Function> measurements[] = {
        {"SearchName", BM_SearchName},
        {"SearchName_limit", BM_SearchName_limit},
        {"SearchNotes", BM_SearchNotes},
        {"SearchNotes_limit", BM_SearchNotes_limit},
        {"SearchTelephone", BM_SearchTelephone},
        {"SearchTelephone_search", BM_SearchTelephone_search},
        {"SearchTelephone_limit", BM_SearchTelephone_limit},
        {"NextHitName", BM_NextHitName},
        {"NextHitTelephone", BM_NextHitTelephone},
    };
    // Each measurement right beside its limit, size by size.
    for (const int contacts : bookSizes()) {
        for (const auto &[name, function] : measurements)
            benchmark::RegisterBenchmark(name, function)->Arg(contacts)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // The books and the bare lists exist before any case runs, in whatever
    // order the cases run.
    for (const int contacts : bookSizes())
        bareList(contacts);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Every window and the connection go before the application does.
    g_window.reset();
    freeBareLists();
    closeBookWindow();
    return 0;
}
