#include "contacts/ContactPhoto.h"

#include "shell/core/SharedState.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace ContactPhoto {

QString resolve(const QString &fotografia, const QString &programFolder)
{
    if (fotografia.isEmpty())
        return QString();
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
    relative.replace(u'\\', u'/');
    return QDir::cleanPath(QDir::fromNativeSeparators(programFolder) + u'/' + relative);
}

QSize fit(const QSize &original)
{
    int width = original.width();
    int height = original.height();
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

bool PhotoLoader::openReader(const QFileInfo &file, QImageReader &reader)
{
    if (!file.isFile() || file.size() > MaxFileBytes)
        return false;
    reader.setFileName(file.absoluteFilePath());
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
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
    const QString key = QString::number(int(sizing)) + u'|' + path;
    const qint64 bytes = file.size();
    const QDateTime modified = file.lastModified();

    auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd() && cached->bytes == bytes && cached->modified == modified &&
        file.isFile()) {
        m_recent.removeOne(key);
        m_recent.append(key);
        return cached->picture;
    }

    Picture picture;
    QImageReader reader;
    if (path.isEmpty() || !openReader(file, reader))
        return picture;
    picture.naturalTwips = twipsOf(reader.size());
    picture.shownTwips = sizing == Sizing::FillBox ? QSize(ContactPhoto::BoxWidth, ContactPhoto::BoxHeight)
                                                   : ContactPhoto::fit(picture.naturalTwips);
    const QSize shownPixels = Twips::size(picture.shownTwips.width(), picture.shownTwips.height());
    reader.setScaledSize(shownPixels.expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return picture;
    picture.pixmap = QPixmap::fromImage(image);
    picture.ok = true;

    if (m_recent.size() >= CacheEntries)
        m_cache.remove(m_recent.takeFirst());
    m_recent.removeOne(key);
    m_recent.append(key);
    m_cache.insert(key, Entry{bytes, modified, picture});
    return picture;
}

QImage PhotoLoader::fullSize(const QString &path)
{
    QImageReader reader;
    if (path.isEmpty() || !openReader(QFileInfo(path), reader))
        return QImage();
    return reader.read();
}

void PhotoLoader::clear()
{
    m_cache.clear();
    m_recent.clear();
}
