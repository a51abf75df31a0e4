// The contact panel and the quick search on a book of 100,000 contacts in 20
// groups, each next to the limit of the same work measured in the same run:
// - a quick-search keystroke next to a binary search on upper-cased keys;
// - showing a contact whose photo is a 4000 x 3000 JPEG next to a scaled
//   decode of that file with QImageReader::setScaledSize, and showing it again;
// - stepping to the next contact (no photos).

#include "contacts/ContactPhoto.h"
#include "contacts/MainPainel.h"
#include "contacts/QuickSearchIndex.h"
#include "data/DE.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "support/Seed.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kContacts = 100000;
constexpr int kGroups = 20;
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

// The seeded book, its started main window with all groups listed, and one
// contact whose photo is the camera photo.
struct Book
{
    Book()
    {
        makeSeededProgramFolder(folder.path(), kContacts, kGroups, kSeed);
        photo = folder.filePath(QStringLiteral("camera.jpg"));
        writeCameraPhoto(photo);
        window = std::make_unique<Main>();
        window->Load(); // fills the group filter and lists all groups
        window->show();

        photoContact = window->ListaNomes->ItemData(window->ListaNomes->ListCount() / 2);
        DE::instance().cn.execute("UPDATE TblLista SET Fotografia = 'camera.jpg' WHERE ID = " +
                                  QByteArray::number(photoContact));

        // Texts a user types: the first one to five letters of names of the list, in any case.
        QRandomGenerator random(kSeed);
        for (int i = 0; i < 512; ++i) {
            const QString name = window->ListaNomes->List(random.bounded(window->ListaNomes->ListCount()));
            QString typed = name.left(random.bounded(1, 6));
            typed = random.bounded(2) ? typed.toLower() : typed.toUpper();
            typed_.push_back(typed);
        }
    }

    QTemporaryDir folder;
    QString photo;
    std::unique_ptr<Main> window;
    qint64 photoContact = 0;
    std::vector<QString> typed_;
};

Book &book()
{
    static Book b;
    return b;
}

// --- quick search ---

// One keystroke as the user makes it: the search and the panel of the contact found.
void BM_QuickSearch_keystroke(benchmark::State &bench)
{
    Book &b = book();
    b.window->txtProcura->setText(QStringLiteral("a")); // the index is built on the first keystroke
    std::size_t i = 0;
    for (auto _ : bench) {
        b.window->txtProcura->setText(b.typed_[i++ % b.typed_.size()]);
        benchmark::DoNotOptimize(b.window->ListaNomes->ListIndex());
    }
}

// The search alone.
void BM_QuickSearch_search(benchmark::State &bench)
{
    Book &b = book();
    QuickSearchIndex index;
    index.build(b.window->ListaNomes->ListCount(), [&](int row) { return b.window->ListaNomes->List(row); });
    std::size_t i = 0;
    for (auto _ : bench)
        benchmark::DoNotOptimize(index.firstMatch(b.typed_[i++ % b.typed_.size()]));
}

// The limit: a binary search on upper-cased keys kept sorted.
void BM_QuickSearch_limit(benchmark::State &bench)
{
    Book &b = book();
    std::vector<QString> keys;
    for (int row = 0; row < b.window->ListaNomes->ListCount(); ++row)
        keys.push_back(b.window->ListaNomes->List(row).toUpper());
    std::sort(keys.begin(), keys.end());
    std::size_t i = 0;
    for (auto _ : bench) {
        const QString typed = b.typed_[i++ % b.typed_.size()].toUpper();
        benchmark::DoNotOptimize(std::lower_bound(keys.begin(), keys.end(), typed));
    }
}

// The first keystroke after a reload builds the index.
void BM_QuickSearch_firstAfterReload(benchmark::State &bench)
{
    Book &b = book();
    for (auto _ : bench) {
        QuickSearchIndex index;
        index.build(b.window->ListaNomes->ListCount(),
                    [&](int row) { return b.window->ListaNomes->List(row); });
        benchmark::DoNotOptimize(index.firstMatch(u"m"));
    }
}

// --- the photo ---

void BM_ShowPhoto(benchmark::State &bench)
{
    Book &b = book();
    b.window->selectContactById(b.photoContact);
    for (auto _ : bench) {
        bench.PauseTiming();
        b.window->m_painel->photos.clear();
        bench.ResumeTiming();
        b.window->ListaNomes_Click();
    }
}

void BM_ShowPhoto_again(benchmark::State &bench)
{
    Book &b = book();
    b.window->selectContactById(b.photoContact);
    for (auto _ : bench)
        b.window->ListaNomes_Click();
}

// The limit: the scaled decode of the same file to the thumbnail's size.
void BM_ShowPhoto_limit(benchmark::State &bench)
{
    Book &b = book();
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
    Book &b = book();
    b.window->ListaNomes->setListIndex(0);
    for (auto _ : bench) {
        b.window->Nome_Seguinte();
        if (b.window->ListaNomes->ItemData(b.window->ListaNomes->ListIndex()) == b.photoContact)
            b.window->Nome_Seguinte();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("QuickSearch_keystroke", BM_QuickSearch_keystroke)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QuickSearch_search", BM_QuickSearch_search)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QuickSearch_limit", BM_QuickSearch_limit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QuickSearch_firstAfterReload", BM_QuickSearch_firstAfterReload)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowPhoto", BM_ShowPhoto)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowPhoto_limit", BM_ShowPhoto_limit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowPhoto_again", BM_ShowPhoto_again)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NextContact", BM_NextContact)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
