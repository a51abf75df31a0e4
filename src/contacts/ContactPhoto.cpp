/*
 * Locates, sizes and decodes contact photos. resolve() maps a stored path to a file, and fit()
 * shrinks a twip size by a whole divisor. PhotoLoader passes each file through openReader() before
 * decoding it at the shown size, and keeps results in a cache keyed by sizing and path, with
 * m_recent ordering them for eviction. place() ties these together, falling back from the photo to
 * the error picture. It writes the natural size into the shared state and calls Ajustar_Imagem()
 * for the fitted size.
 */
#include "contacts/ContactPhoto.h"

#include "platform/Files.h"
#include "shell/core/SharedState.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace ContactPhoto {

QString resolve(const QString &fotografia, const QString &programFolder)
{
    if (fotografia.isEmpty())
        return QString();
    // mid(1, 2) compares the second and third characters, so any drive letter matches, as in
    // "D:\fotos\a.jpg"; on other systems such paths give "".
    const bool drivePath = fotografia.mid(1, 2) == QLatin1String(":\\");
    const bool networkPath = fotografia.startsWith(QLatin1String("\\\\"));
    if (drivePath || networkPath) {
#ifdef Q_OS_WIN
        return QDir::fromNativeSeparators(fotografia);
#else
        return QString();
#endif
    }
    if (QDir::isAbsolutePath(fotografia))
        return QDir::cleanPath(fotografia);
    QString relative = fotografia;
    // Backslashes become slashes before joining, so "fotos\a.jpg" under the program folder becomes
    // "<folder>/fotos/a.jpg", and cleanPath removes any "." or ".." parts.
    relative.replace(u'\\', u'/');
    return QDir::cleanPath(QDir::fromNativeSeparators(programFolder) + u'/' + relative);
}

QSize fit(const QSize &original)
{
    int width = original.width();
    int height = original.height();
    // Trace for 4830 x 2000: the first pass repeats divisor 1 (4830 still too wide), divisor 2
    // gives 2415 x 1000, which fits because both bounds are inclusive. A size already inside the
    // box never enters the loop.
    for (int divisor = 1; width > BoxWidth || height > BoxHeight; ++divisor) {
        width = original.width() / divisor;
        height = original.height() / divisor;
    }
    return QSize(width, height);
}

} // namespace ContactPhoto

void Ajustar_Imagem()
{
    SharedState &s = state();
    const QSize fitted = ContactPhoto::fit(QSize(s.LarguraOriginal, s.AlturaOriginal));
    s.LarguraAjustada = fitted.width();
    s.AlturaAjustada = fitted.height();
}

const QList<QByteArray> &PhotoLoader::formats()
{
    static const QList<QByteArray> kFormats = {"bmp", "dib", "gif", "jpeg", "jpg", "png", "ico", "cur"};
    return kFormats;
}

bool PhotoLoader::openReader(const QFileInfo &file, QImageReader &reader)
{
    // The book check, regular-file check and size bound all run before setFileName, so a
    // directory, a book file or a file over 64 MiB is never opened.
    if (Files::isBookFile(file.absoluteFilePath()) || !file.isFile() || file.size() > MaxFileBytes)
        return false;
    reader.setFileName(file.absoluteFilePath());
    reader.setDecideFormatFromContent(true);
    // The format comes from the content, lowercased, so a PNG named ".jpg" passes while any kind
    // outside formats(), SVG among them, is refused.
    if (!formats().contains(reader.format().toLower()))
        return false;
    // The allocation limit is in megabytes: MaxPixels at four bytes a pixel is 256 MB.
    reader.setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    // Only the header's size is read here; the product is taken in qint64, so huge sides cannot
    // overflow int before the comparison.
    return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= MaxPixels;
}

namespace {

QSize twipsOf(const QSize &pixels)
{
    return QSize(Twips::fromPixels(pixels.width()), Twips::fromPixels(pixels.height()));
}

} // namespace

PhotoLoader::Picture PhotoLoader::load(const QString &path, Sizing sizing)
{
    const QFileInfo file(path);
    // Sizing is part of the key, so the same file stretched over the box and fitted by divisor are
    // cached as two entries.
    const QString key = QString::number(int(sizing)) + u'|' + path;
    const qint64 bytes = file.size();
    const QDateTime modified = file.lastModified();

    auto cached = m_cache.constFind(key);
    // A hit needs the file to be unchanged in size and modification time and still a regular file;
    // the key then moves to the end of m_recent as the most recently used.
    if (cached != m_cache.constEnd() && cached->bytes == bytes && cached->modified == modified &&
        file.isFile()) {
        m_recent.removeOne(key);
        m_recent.append(key);
        return cached->picture;
    }

    Picture picture;
    QImageReader reader;
    // Failures return a picture with ok false and are not cached, so the next call reads the file
    // again.
    if (path.isEmpty() || !openReader(file, reader))
        return picture;
    picture.naturalTwips = twipsOf(reader.size());
    picture.shownTwips = sizing == Sizing::FillBox ? QSize(ContactPhoto::BoxWidth, ContactPhoto::BoxHeight)
                                                   : ContactPhoto::fit(picture.naturalTwips);
    const QSize shownPixels = Twips::size(picture.shownTwips.width(), picture.shownTwips.height());
    // expandedTo keeps each side of the requested decode size at least one pixel, even when the
    // twip size rounds to fewer pixels than that.
    reader.setScaledSize(shownPixels.expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return picture;
    picture.pixmap = QPixmap::fromImage(image);
    picture.ok = true;

    // At 32 entries the least recently used key is dropped from both containers. removeOne then
    // clears any stale copy of this key, so m_recent never lists a key twice.
    if (m_recent.size() >= CacheEntries)
        m_cache.remove(m_recent.takeFirst());
    m_recent.removeOne(key);
    m_recent.append(key);
    m_cache.insert(key, Entry{bytes, modified, picture});
    return picture;
}

PhotoLoader::Placed PhotoLoader::place(const QString &fotografia, const QString &programFolder,
                                       const Box &box)
{
    SharedState &s = state();
    const QDir folder(QDir::fromNativeSeparators(programFolder));
    Placed placed;

    // show() loads one file, records its natural size in the shared state and centres its shown
    // size in the box. For 2415 x 1000 twips from photoTop 390, the top is 390 + (2325 - 1000) / 2
    // = 1052.5, which is why twips is a QRectF.
    const auto show = [&](const QString &file, Sizing sizing, int baseTop) {
        const Picture picture = load(file, sizing);
        if (!picture.ok)
            return false;
        s.LarguraOriginal = picture.naturalTwips.width();
        s.AlturaOriginal = picture.naturalTwips.height();
        Ajustar_Imagem();
        const double width = picture.shownTwips.width();
        const double height = picture.shownTwips.height();
        placed.twips = QRectF(box.left + (ContactPhoto::BoxWidth - width) / 2,
                              baseTop + (ContactPhoto::BoxHeight - height) / 2, width, height);
        placed.pixmap = picture.pixmap;
        placed.naturalTwips = picture.naturalTwips;
        placed.file = file;
        return true;
    };

    // The path is chosen once: no stored path gives the no-photo picture, which fills the box from
    // box.top. A stored path is resolved and fitted from box.photoTop.
    const bool shown =
        fotografia.isEmpty()
            ? show(folder.filePath(QStringLiteral("semfoto_big.jpg")), Sizing::FillBox, box.top)
            : show(ContactPhoto::resolve(fotografia, programFolder), Sizing::FitByDivisor, box.photoTop);
    // A missing file or one that is no picture: the error picture fills the box.
    if (shown || show(folder.filePath(QStringLiteral("fotoerro_big.jpg")), Sizing::FillBox, box.top))
        return placed;
    // When even the error picture cannot be read, the result keeps a null pixmap and an empty file
    // over the whole box, and the shared sizes are zeroed so the fitted size is 0 x 0.
    placed.twips = QRectF(box.left, box.top, ContactPhoto::BoxWidth, ContactPhoto::BoxHeight);
    s.LarguraOriginal = 0;
    s.AlturaOriginal = 0;
    Ajustar_Imagem();
    return placed;
}

QRect PhotoLoader::Placed::pixels() const
{
    // Each of left, top, width and height is rounded on its own, so the pixel width can differ by
    // one from right minus left rounded.
    const auto px = [](double twips) { return int(std::lround(twips / Twips::perPixel())); };
    return QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height()));
}

QImage PhotoLoader::fullSize(const QString &path)
{
    QImageReader reader;
    if (path.isEmpty() || !openReader(QFileInfo(path), reader))
        return QImage();
    // No scaled size is set here, so the picture decodes at its natural size, still bounded by
    // openReader's limits.
    return reader.read();
}

void PhotoLoader::clear()
{
    // Both containers are cleared together, keeping m_recent and m_cache in step.
    m_cache.clear();
    m_recent.clear();
}
