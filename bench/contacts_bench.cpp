// The quick search and the contact panel, each next to the limit of the same
// work measured in the same run:
// - a quick-search keystroke at 100,000 and 1,000,000 contacts (bookSizes): the search
//   alone (its slowest typed text as a counter), the first keystroke after a
//   reload, the keystroke with the panel of the contact found, and the
//   keystroke up to the painted frame; the search next to a bare search on
//   ICU sort keys of the names in the list's order, and the painted keystroke
//   next to a bare window doing the same with bare widgets and a bare
//   connection (search, select and show the row, read the contact, fill its
//   fields, paint);
// - showing a contact whose photo is a 4000 x 3000 JPEG (100,000 contacts)
//   next to a scaled decode of that file with QImageReader::setScaledSize,
//   and showing it again;
// - stepping to the next contact (no photos).

#include "contacts/ContactPhoto.h"
#include "contacts/MainPainel.h"
#include "data/DE.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "support/BookWindow.h"
#include "support/Limits.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPhotoBook = 100000;
constexpr unsigned kSeed = 42;

// A photo as a camera takes it: 12 megapixels of varied content, so the JPEG
// has the size and decoding cost of a real one.
void writeCameraPhoto(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(230, 190, 120));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(kSeed);
    for (int i = 0; i < 4000; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(4000.0), random.bounded(3000.0)),
                            10 + random.bounded(110.0), 10 + random.bounded(110.0));
    }
    painter.end();
    image.save(path, "JPG", 90);
}

// Texts a user types: the first one to five letters of names of the list, in any case.
const std::vector<QString> &typedTexts(Main &window)
{
    static std::vector<QString> texts;
    texts.clear();
    QRandomGenerator random(kSeed);
    for (int i = 0; i < 512; ++i) {
        const QString name = window.ListaNomes->List(random.bounded(window.ListaNomes->ListCount()));
        QString typed = name.left(random.bounded(1, 6));
        typed = random.bounded(2) ? typed.toLower() : typed.toUpper();
        texts.push_back(typed);
    }
    return texts;
}

int search(Main &window, const QString &typed)
{
    return window.quickSearchRow(typed);
}

// --- quick search ---

// The search alone; the slowest of the typed texts is a counter.
void BM_QuickSearch_search(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const std::vector<QString> &typed = typedTexts(window);
    std::size_t i = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(search(window, typed[i++ % typed.size()]));
    double slowest = 0;
    for (const QString &text : typed) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(search(window, text));
        slowest = std::max(slowest, double(clock.nsecsElapsed()) / 1000.0);
    }
    bench.counters["slowest_us"] = slowest;
    // Accented starts, whose runs in the name order hold the unaccented names too.
    double slowestAccented = 0;
    for (const char *text : {"Á", "á", "Ó", "Ł", "CÁ", "É", "Ú", "Ş"}) {
        const QString typed = QString::fromUtf8(text);
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(search(window, typed));
        slowestAccented = std::max(slowestAccented, double(clock.nsecsElapsed()) / 1000.0);
    }
    bench.counters["slowest_accented_us"] = slowestAccented;
}

// The floor of the search: the list's names with their ICU sort keys, made
// once, by a collator opened here with the rules of the name order (the same
// locale and attributes); a typed text's run is found by two binary searches
// on the keys (memcmp), and walked until a name whose upper case begins with
// the typed text's. The keys are made outside the measured time, and their
// cost shown as a counter: a floor for one press only, the keys costing far
// more than the list's whole reload.
class BareSearch
{
  public:
    explicit BareSearch(Main &window)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("pt_PT", &status);
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        QElapsedTimer clock;
        clock.start();
        for (int row = 0; row < window.ListaNomes->ListCount(); ++row) {
            const QString name = window.ListaNomes->List(row);
            m_upper.push_back(name.toUpper());
            m_keys.push_back(keyOf(name));
        }
        m_preparedMs = double(clock.nsecsElapsed()) / 1e6;
    }
    ~BareSearch() { ucol_close(m_collator); }

    // What making the keys and upper cases of the whole list took: work that
    // the program does not do on a reload, and that this limit does not count
    // in a search.
    double preparedMs() const { return m_preparedMs; }

    int firstMatch(const QString &typed) const
    {
        const QString upper = typed.toUpper();
        const std::string key = keyOf(typed);
        const std::string past = keyOf(typed + QChar(0xFFFF));
        const auto first = std::lower_bound(m_keys.begin(), m_keys.end(), key);
        const auto last = std::lower_bound(first, m_keys.end(), past);
        for (auto at = first; at != last; ++at) {
            const auto row = std::size_t(at - m_keys.begin());
            if (m_upper[row].startsWith(upper))
                return int(row);
        }
        return -1;
    }

  private:
    std::string keyOf(const QString &text) const
    {
        const auto *units = reinterpret_cast<const UChar *>(text.utf16());
        std::string key(std::size_t(ucol_getSortKey(m_collator, units, int32_t(text.size()), nullptr, 0)),
                        '\0');
        ucol_getSortKey(m_collator, units, int32_t(text.size()), reinterpret_cast<uint8_t *>(key.data()),
                        int32_t(key.size()));
        key.pop_back(); // the terminating zero, so that a key begins its longer texts' keys
        return key;
    }

    UCollator *m_collator = nullptr;
    std::vector<QString> m_upper;
    std::vector<std::string> m_keys;
    double m_preparedMs = 0;
};

std::map<int, std::unique_ptr<BareSearch>> g_bareSearches;

BareSearch &bareSearch(int contacts)
{
    auto &search = g_bareSearches[contacts];
    if (!search)
        search = std::make_unique<BareSearch>(bookWindow(contacts));
    return *search;
}

void BM_QuickSearch_search_limit(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const std::vector<QString> &typed = typedTexts(window);
    const BareSearch &search = bareSearch(int(bench.range(0)));
    std::size_t i = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(search.firstMatch(typed[i++ % typed.size()]));
    bench.counters["keys_made_ms"] = search.preparedMs();
}

// The first keystroke after a reload (which is not timed, nor the paint of
// the new list), the panel included.
void BM_QuickSearch_firstAfterReload(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const std::vector<QString> &typed = typedTexts(window);
    std::size_t i = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        window.txtProcura->blockSignals(true);
        window.txtProcura->clear();
        window.txtProcura->blockSignals(false);
        window.Carregar_Tabela();
        QCoreApplication::processEvents(); // the list is shown before the user types
        bench.ResumeTiming();
        window.txtProcura->setText(typed[i++ % typed.size()]);
    }
}

// One keystroke as the user makes it: the search and the panel of the contact found.
void BM_QuickSearch_keystroke(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const std::vector<QString> &typed = typedTexts(window);
    std::size_t i = 0;
    for (auto _ : bench) {
        window.txtProcura->setText(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(window.ListaNomes->ListIndex());
    }
}

// The same keystroke up to the painted frame.
void BM_QuickSearch_keystroke_painted(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const std::vector<QString> &typed = typedTexts(window);
    window.txtProcura->setText(typed.back()); // warm, as the limit is
    QCoreApplication::processEvents();
    std::size_t i = 0;
    for (auto _ : bench) {
        window.txtProcura->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
    }
}

// The floor of the painted keystroke: a bare window of the main window's
// size with a line edit, a uniform-row list view of the same names and the
// fields of the panel; each keystroke sets the text, finds the row
// (BareSearch), selects and shows it, reads the contact on a bare connection
// into the fields, and paints.
class BareKeystrokeWindow : public QWidget
{
  public:
    explicit BareKeystrokeWindow(int contacts) : m_search(bareSearch(contacts))
    {
        Main &main = bookWindow(contacts);
        resize(main.size());
        m_typed.setParent(this);
        m_typed.setGeometry(main.txtProcura->geometry());
        m_list.setParent(this);
        m_list.setUniformItemSizes(true);
        m_list.setGeometry(main.ListaNomes->geometry());
        BareModel::Rows rows;
        for (int row = 0; row < main.ListaNomes->ListCount(); ++row) {
            const QByteArray name = main.ListaNomes->List(row).toUtf8();
            rows.add(main.ListaNomes->ItemData(row),
                     reinterpret_cast<const unsigned char *>(name.constData()), int(name.size()));
        }
        m_model.reset(std::move(rows));
        m_list.setModel(&m_model);
        for (int i = 0; i < kFields; ++i) {
            m_fields[i].setParent(this);
            m_fields[i].setGeometry(main.txtTelefone1->geometry().translated(0, i * 20));
        }
        m_db = openBare(bookDatabase(contacts));
        sqlite3_prepare_v2(
            m_db,
            "SELECT NomeGrupo, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, "
            "Dia, Mes, Ano, Email1, Email2, Website, Morada, Obs, Fotografia "
            "FROM TblLista JOIN TblGrupos ON TblGrupos.ID = TblLista.Grupo WHERE TblLista.ID = ?",
            -1, &m_contact, nullptr);
        show();
    }
    ~BareKeystrokeWindow() override
    {
        sqlite3_finalize(m_contact);
        closeBare(m_db);
    }

    void type(const QString &text)
    {
        m_typed.setText(text);
        const int row = m_search.firstMatch(text);
        if (row < 0)
            return;
        const QModelIndex index = m_model.index(row);
        m_list.setCurrentIndex(index);
        m_list.scrollTo(index);
        sqlite3_bind_int64(m_contact, 1, m_model.rows.ids[std::size_t(row)]);
        if (sqlite3_step(m_contact) == SQLITE_ROW) {
            for (int i = 0; i < kFields; ++i)
                m_fields[i].setText(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_contact, i)),
                                      sqlite3_column_bytes(m_contact, i)));
        }
        sqlite3_reset(m_contact);
    }

  private:
    static constexpr int kFields = 16;
    const BareSearch &m_search;
    QLineEdit m_typed;
    QListView m_list;
    BareModel m_model;
    QLineEdit m_fields[kFields];
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_contact = nullptr;
};

std::map<int, std::unique_ptr<BareKeystrokeWindow>> g_bareWindows;

void BM_QuickSearch_keystroke_painted_limit(benchmark::State &bench)
{
    const int contacts = int(bench.range(0));
    const std::vector<QString> &typed = typedTexts(bookWindow(contacts));
    auto &window = g_bareWindows[contacts];
    if (!window)
        window = std::make_unique<BareKeystrokeWindow>(contacts);
    window->type(typed.back()); // warm, as the program's window is
    QCoreApplication::processEvents();
    std::size_t i = 0;
    for (auto _ : bench) {
        window->type(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
    }
}

// --- the photo ---

// The camera photo in the book's folder, given to the contact in the middle of the list.
struct PhotoContact
{
    QString photo;
    qint64 contact = 0;
};

const PhotoContact &photoContact()
{
    static PhotoContact made;
    if (made.contact)
        return made;
    Main &window = bookWindow(kPhotoBook);
    made.photo = bookFolder(kPhotoBook) + QStringLiteral("/camera.jpg");
    writeCameraPhoto(made.photo);
    made.contact = window.ListaNomes->ItemData(window.ListaNomes->ListCount() / 2);
    DE::instance().cn.execute("UPDATE TblLista SET Fotografia = 'camera.jpg' WHERE ID = " +
                              QByteArray::number(made.contact));
    return made;
}

void BM_ShowPhoto(benchmark::State &bench)
{
    const PhotoContact &b = photoContact();
    Main &window = bookWindow(kPhotoBook);
    window.selectContactById(b.contact);
    for (auto _ : bench) {
        bench.PauseTiming();
        window.m_painel->photos.clear();
        bench.ResumeTiming();
        window.ListaNomes_Click();
    }
}

void BM_ShowPhoto_again(benchmark::State &bench)
{
    const PhotoContact &b = photoContact();
    Main &window = bookWindow(kPhotoBook);
    window.selectContactById(b.contact);
    for (auto _ : bench)
        window.ListaNomes_Click();
}

// The limit: the scaled decode of the same file to the thumbnail's size.
void BM_ShowPhoto_limit(benchmark::State &bench)
{
    const PhotoContact &b = photoContact();
    const QSize natural(Twips::fromPixels(4000), Twips::fromPixels(3000));
    const QSize fitted = ContactPhoto::fit(natural);
    const QSize pixels = Twips::size(fitted.width(), fitted.height());
    for (auto _ : bench) {
        QImageReader reader(b.photo);
        reader.setScaledSize(pixels);
        benchmark::DoNotOptimize(reader.read());
    }
}

// --- stepping through contacts without photos ---

void BM_NextContact(benchmark::State &bench)
{
    const PhotoContact &b = photoContact();
    Main &window = bookWindow(kPhotoBook);
    window.ListaNomes->setListIndex(0);
    for (auto _ : bench) {
        window.Nome_Seguinte();
        if (window.ListaNomes->ItemData(window.ListaNomes->ListIndex()) == b.contact)
            window.Nome_Seguinte();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const int contacts : bookSizes()) {
        benchmark::RegisterBenchmark("QuickSearch_search", BM_QuickSearch_search)
            ->Arg(contacts)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("QuickSearch_search_limit", BM_QuickSearch_search_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("QuickSearch_firstAfterReload", BM_QuickSearch_firstAfterReload)
            ->Arg(contacts)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("QuickSearch_keystroke", BM_QuickSearch_keystroke)
            ->Arg(contacts)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("QuickSearch_keystroke_painted", BM_QuickSearch_keystroke_painted)
            ->Arg(contacts)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("QuickSearch_keystroke_painted_limit",
                                     BM_QuickSearch_keystroke_painted_limit)
            ->Arg(contacts)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("ShowPhoto", BM_ShowPhoto)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowPhoto_limit", BM_ShowPhoto_limit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowPhoto_again", BM_ShowPhoto_again)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NextContact", BM_NextContact)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    // The books and the limits exist before any case runs, in whatever order
    // the cases run.
    for (const int contacts : bookSizes())
        bareSearch(contacts);
    photoContact();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Every window and the connection go before the application does.
    g_bareWindows.clear();
    g_bareSearches.clear();
    closeBookWindow();
    return 0;
}
