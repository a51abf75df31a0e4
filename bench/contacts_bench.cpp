// The quick search and the contact panel, each next to the limit of the same
// work measured in the same run:
// - a quick-search keystroke at 100,000 and 1,000,000 contacts: the search
//   alone (its slowest typed text as a counter), the first keystroke after a
//   reload, the keystroke with the panel of the contact found, and the
//   keystroke up to the painted frame next to a bare repaint of the window;
//   the search next to a binary search on upper-cased keys kept sorted;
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
#include "ui/Twips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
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

// The limit: a binary search on upper-cased keys kept sorted.
void BM_QuickSearch_search_limit(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    const std::vector<QString> &typed = typedTexts(window);
    std::vector<QString> keys;
    for (int row = 0; row < window.ListaNomes->ListCount(); ++row)
        keys.push_back(window.ListaNomes->List(row).toUpper());
    std::sort(keys.begin(), keys.end());
    std::size_t i = 0;
    for (auto _ : bench) {
        const QString upper = typed[i++ % typed.size()].toUpper();
        benchmark::DoNotOptimize(std::lower_bound(keys.begin(), keys.end(), upper));
    }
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
    QCoreApplication::processEvents();
    std::size_t i = 0;
    for (auto _ : bench) {
        window.txtProcura->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
    }
}

// The limit: a bare repaint of the whole window.
void BM_QuickSearch_keystroke_painted_limit(benchmark::State &bench)
{
    Main &window = bookWindow(int(bench.range(0)));
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        window.repaint();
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
    for (const int contacts : {100000, 1000000}) {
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Every window and the connection go before the application does.
    closeBookWindow();
    return 0;
}
