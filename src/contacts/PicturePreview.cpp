/*
 * Makes contact-photo previews and the open-file filter for pictures. load opens the file with
 * PhotoLoader's reader and decodes it directly at the target size. fileFilter offers only the
 * formats that both Qt and PhotoLoader list.
 */
#include "contacts/PicturePreview.h"

#include "contacts/ContactPhoto.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

namespace PicturePreview {

QPixmap load(const QString &path, const QSize &size)
{
    QImageReader reader;
    if (path.isEmpty() || !PhotoLoader::openReader(QFileInfo(path), reader))
        return QPixmap();
    // The scaled size keeps the picture's proportions, but a thin picture can lose a whole
    // dimension, so the result is raised to at least 1x1. For example, 4000x10 fitted into 100x100
    // gives 100x0, which becomes 100x1.
    reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return QPixmap::fromImage(reader.read());
}

QString fileFilter(const QString &allPictures)
{
    QStringList readable;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // A format is kept only if both lists hold it, and it is lower-cased to match the group
        // patterns below.
        if (PhotoLoader::formats().contains(format.toLower()))
            readable.append(QString::fromLatin1(format).toLower());
    }

    auto patterns = [&readable](const QStringList &types) {
        QStringList found;
        for (const QString &type : types) {
            if (readable.contains(type))
                found.append(QStringLiteral("*.") + type);
        }
        return found;
    };

    QStringList all;
    for (const QString &type : readable)
        all.append(QStringLiteral("*.") + type);
    // The first pair is the description with every readable type. Each group found below adds its
    // name and its patterns, and all entries are joined by '|'.
    QStringList filter = {allPictures, all.join(u';')};

    const std::pair<const char *, QStringList> groups[] = {
        {"Bitmaps", {"bmp", "dib"}},   {"GIF", {"gif"}},          {"JPEG", {"jpg", "jpeg"}},
        {"Metafiles", {"wmf", "emf"}}, {"Icons", {"ico", "cur"}},
    };
    for (const auto &[name, types] : groups) {
        const QStringList found = patterns(types);
        if (!found.isEmpty())
            filter << QLatin1String(name) << found.join(u';');
    }
    return filter.join(u'|');
}

} // namespace PicturePreview
