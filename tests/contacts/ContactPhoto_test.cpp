/*
 * Tests how ContactPhoto resolves stored photo paths and fits picture sizes into the thumbnail
 * box, and how PhotoLoader decodes, caches and refuses picture files. Path and size cases are
 * table-driven. The loader tests use a fixture that writes one-colour pictures into a temporary
 * folder. Within a test, every load goes through the same PhotoLoader, so repeated loads of one
 * path show whether its cache is reused or dropped.
 */
#include "contacts/ContactPhoto.h"
#include "contacts/PicturePreview.h"
#include "support/QtPrinters.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// --- where a stored path points ---

struct PathCase
{
    const char *stored;
    const char *resolved; // "" for no file on this system; "@" stands for the program folder
};

class PhotoPath : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PhotoPath, IsAbsoluteOnlyInItsOwnFormsAndOtherwiseInTheProgramFolder)
{
    const QString folder = QStringLiteral("/opt/zembra");
    QString expected = QString::fromUtf8(GetParam().resolved);
    // Writing "@" instead of the folder keeps the table independent of it; an expected "" has no
    // "@" and stays empty, so resolve must return an empty string for a path that names no file
    // here.
    expected.replace(u'@', folder);
    EXPECT_EQ(ContactPhoto::resolve(QString::fromUtf8(GetParam().stored), folder), expected)
        << GetParam().stored;
}

// Backslashes are turned into forward slashes, and a relative path is placed under the program
// folder.
INSTANTIATE_TEST_SUITE_P(Paths, PhotoPath,
                         ::testing::Values(PathCase{"ana.jpg", "@/ana.jpg"},
                                           PathCase{"fotos\\ana.jpg", "@/fotos/ana.jpg"},
                                           PathCase{"fotos/ana.jpg", "@/fotos/ana.jpg"},
                                           PathCase{"/home/ana/ana.jpg", "/home/ana/ana.jpg"},
                                           // Only ":\" makes a drive path: with a slash it is looked up
                                           // in the program folder.
                                           PathCase{"C:/Fotos/ana.jpg", "@/C:/Fotos/ana.jpg"},
                                           PathCase{"", ""}));

#ifndef Q_OS_WIN
// Windows drive and network paths name no file here.
INSTANTIATE_TEST_SUITE_P(WindowsPaths, PhotoPath,
                         ::testing::Values(PathCase{"C:\\Fotos\\ana.jpg", ""},
                                           PathCase{"\\\\servidor\\fotos\\ana.jpg", ""}));
#endif

// --- fitting into the thumbnail box ---

struct FitCase
{
    QSize original;
    QSize fitted;
};

class PhotoFit : public ::testing::TestWithParam<FitCase>
{
};

// The cases place the limit at 2415 wide and 2325 high: 2415 and 2325 stay as they are, while 2416
// or 2326 forces a divisor of 2. For example, 60000 x 45000 cannot use a divisor of 24, because
// 2500 is wider than 2415; 25 gives 2400 x 1800. The division drops the remainder, so 5000 / 3
// gives 1666.
TEST_P(PhotoFit, DividesByTheSmallestWholeNumberThatFitsBothSides)
{
    EXPECT_EQ(ContactPhoto::fit(GetParam().original), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhotoFit,
                         ::testing::Values(FitCase{{2000, 2000}, {2000, 2000}},
                                           FitCase{{2415, 2325}, {2415, 2325}},
                                           FitCase{{3000, 2000}, {1500, 1000}},
                                           FitCase{{5000, 3000}, {1666, 1000}},
                                           FitCase{{2416, 100}, {1208, 50}}, FitCase{{100, 2326}, {50, 1163}},
                                           FitCase{{60000, 45000}, {2400, 1800}}, FitCase{{0, 0}, {0, 0}}));

// --- decoding ---

class PhotoLoaderTest : public ::testing::Test
{
  protected:
    // QImage::save picks the file format from the extension of name. A failed save fails the test
    // but still returns the path.
    QString picture(const QString &name, const QSize &size, Qt::GlobalColor colour = Qt::darkCyan)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir folder;
    PhotoLoader loader;
};

TEST_F(PhotoLoaderTest, DecodesALargePhotoStraightAtTheFittedSize)
{
    const QString path = picture(QStringLiteral("big.jpg"), QSize(4000, 3000));
    // The natural size is the decoded pixel size in twips. The pixmap already has the pixel size
    // of the fitted twips, so no separate scaling step happens after decoding.
    const PhotoLoader::Picture shown = loader.load(path, PhotoLoader::Sizing::FitByDivisor);
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(shown.naturalTwips, QSize(Twips::fromPixels(4000), Twips::fromPixels(3000)));
    EXPECT_EQ(shown.shownTwips, ContactPhoto::fit(shown.naturalTwips));
    EXPECT_EQ(shown.pixmap.size(), Twips::size(shown.shownTwips.width(), shown.shownTwips.height()));

    // FillBox ignores the picture's proportions: the pixmap has the full size of the box. fullSize
    // still reports the file's own pixel size.
    const PhotoLoader::Picture filled = loader.load(path, PhotoLoader::Sizing::FillBox);
    EXPECT_EQ(filled.pixmap.size(), Twips::size(ContactPhoto::BoxWidth, ContactPhoto::BoxHeight));
    EXPECT_EQ(PhotoLoader::fullSize(path).size(), QSize(4000, 3000));
}

TEST_F(PhotoLoaderTest, ShowsTheCachedPictureUntilTheFileChanges)
{
    const QString path = picture(QStringLiteral("ana.png"), QSize(300, 200));
    // Equal cache keys mean the second load returned the same cached QPixmap and did not decode
    // the file again.
    const qint64 first = loader.load(path, PhotoLoader::Sizing::FitByDivisor).pixmap.cacheKey();
    EXPECT_EQ(loader.load(path, PhotoLoader::Sizing::FitByDivisor).pixmap.cacheKey(), first);

    picture(QStringLiteral("ana.png"), QSize(200, 300), Qt::red); // another size, so another file length
    const PhotoLoader::Picture changed = loader.load(path, PhotoLoader::Sizing::FitByDivisor);
    EXPECT_NE(changed.pixmap.cacheKey(), first);
    EXPECT_EQ(changed.naturalTwips, QSize(Twips::fromPixels(200), Twips::fromPixels(300)));

    // Once the file is gone, load fails instead of returning the pixmap it cached earlier.
    QFile::remove(path);
    EXPECT_FALSE(loader.load(path, PhotoLoader::Sizing::FitByDivisor).ok);
}

TEST_F(PhotoLoaderTest, ReadsOnlyRegularPictureFilesWithinTheLimits)
{
    // A folder, text in a picture's name, a missing file, no path.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.jpg")));
    QFile text(folder.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A file larger than any photo (sparse: it takes no room on disk).
    QFile huge(folder.filePath(QStringLiteral("huge.jpg")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    QFile small(picture(QStringLiteral("small.jpg"), QSize(10, 10)));
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    huge.write(small.readAll());
    // The first bytes form a valid small picture, so only the length past MaxFileBytes can make
    // the loader refuse it.
    ASSERT_TRUE(huge.resize(PhotoLoader::MaxFileBytes + 1));
    huge.close();

    for (const char *name : {"folder.jpg", "notes.jpg", "missing.jpg", "huge.jpg"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(loader.load(path, PhotoLoader::Sizing::FitByDivisor).ok) << name;
        EXPECT_TRUE(PhotoLoader::fullSize(path).isNull()) << name;
    }
    // An empty path fails in FillBox mode too, not only in FitByDivisor mode.
    EXPECT_FALSE(loader.load(QString(), PhotoLoader::Sizing::FillBox).ok);
}

TEST_F(PhotoLoaderTest, ReadsEveryRasterKindButNoDrawing)
{
    for (const char *name : {"a.bmp", "a.jpg", "a.png", "a.ico"}) { // Qt writes no GIF
        const QString path = picture(QString::fromLatin1(name), QSize(32, 32));
        EXPECT_TRUE(loader.load(path, PhotoLoader::Sizing::FitByDivisor).ok) << name;
    }
    // A drawing that names another picture, saved under a drawing's name and under a photo's.
    const QByteArray drawing =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='64' height='64'><rect width='64' height='64' fill='red'/>"
        "<image xlink:href='a.png' width='64' height='64'/></svg>";
    // The same SVG text under a .png name checks that the loader judges a file by its content, not
    // by its extension.
    for (const char *name : {"drawing.svg", "drawing.png"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(drawing);
        file.close();
        EXPECT_FALSE(loader.load(path, PhotoLoader::Sizing::FitByDivisor).ok) << name;
        EXPECT_TRUE(PhotoLoader::fullSize(path).isNull()) << name;
    }
    // The picture dialog's filter must not offer SVG files either.
    EXPECT_FALSE(PicturePreview::fileFilter(QStringLiteral("Pictures")).contains(QLatin1String("svg")));
}

TEST_F(PhotoLoaderTest, RefusesAPictureWhoseHeaderClaimsTooManyPixels)
{
    // A bitmap header of 20000 x 20000 pixels with no pixel data behind it.
    QByteArray bitmap(54, '\0');
    // Writes value in little-endian order, least significant byte first, as the BMP header stores
    // it.
    const auto put = [&bitmap](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bitmap[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The standard BMP header: file size and pixel-data offset are both 54, followed by a 40-byte
    // info header, width and height of 20000, 1 plane and 24 bits per pixel. That claims 400
    // million pixels in a 54-byte file.
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 20000, 4);
    put(22, 20000, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    const QString path = folder.filePath(QStringLiteral("bomb.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bitmap);
    file.close();

    EXPECT_FALSE(loader.load(path, PhotoLoader::Sizing::FitByDivisor).ok);
    EXPECT_TRUE(PhotoLoader::fullSize(path).isNull());
}

} // namespace
