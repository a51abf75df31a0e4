#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

// The contact's photo: where the stored path points, how large the thumbnail
// is, and the decoding of the pictures the panel shows.

namespace ContactPhoto {

// The thumbnail box of the panel, in twips.
constexpr int BoxLeft = 5280;
constexpr int BoxTop = 400;   // default and error pictures
constexpr int PhotoTop = 390; // a fitted photo is centred from here
constexpr int BoxWidth = 2415;
constexpr int BoxHeight = 2325;

// The file a stored photo path names. Absolute when it is absolute on this
// system or has the Windows forms "X:\" or "\\server": such a Windows path
// names no file here, which gives "" (a missing file). Any other path is
// relative to the program folder, its backslashes read as folder separators.
QString resolve(const QString &fotografia, const QString &programFolder);

// A picture's size in twips fitted into the box: unchanged when it fits (both
// bounds inclusive), otherwise divided by the smallest whole number for which
// both sides, rounded down, fit.
QSize fit(const QSize &original);

} // namespace ContactPhoto

// Reads the shared LarguraOriginal and AlturaOriginal and writes
// LarguraAjustada and AlturaAjustada with ContactPhoto::fit.
void Ajustar_Imagem();

// Decodes pictures for the panel: only regular files of a bounded size and
// pixel count, decoded straight at the size shown (JPEG decodes scaled, far
// cheaper than a full decode), and kept in a small cache so that showing the
// same contact again costs a file-date check.
class PhotoLoader
{
  public:
    // How the picture is sized: stretched over the whole box (the default and
    // error pictures), or fitted by a whole divisor (a contact's photo).
    enum class Sizing { FillBox, FitByDivisor };

    struct Picture
    {
        bool ok = false;
        QPixmap pixmap;     // at the size shown
        QSize naturalTwips; // the picture's own size
        QSize shownTwips;   // the size of the thumbnail
    };

    static constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024;
    static constexpr int CacheEntries = 32;
    // Photos are raster pictures of these kinds (by their content, not their
    // name): bitmaps, GIF, JPEG, PNG and icons. Drawings such as SVG can name
    // other files and grow without bound when drawn, so they are not photos.
    static const QList<QByteArray> &formats();

    Picture load(const QString &path, Sizing sizing);

    // A photo box of BoxWidth x BoxHeight twips in a window: its left edge,
    // the top of the default and error pictures, and the top from which a
    // fitted photo is centred.
    struct Box
    {
        int left = 0;
        int top = 0;
        int photoTop = 0;
    };

    // What a photo box shows for a contact.
    struct Placed
    {
        QPixmap pixmap;     // null when not even the error picture can be read
        QRectF twips;       // the thumbnail's place in the window (halves allowed)
        QSize naturalTwips; // the picture's own size
        QString file;       // the file shown; "" when nothing could be read

        QRect pixels() const; // twips rounded to the nearest pixel
    };

    // The contact's photo (its stored path) fitted and centred in the box; the
    // no-photo picture of the program folder when there is no path; the error
    // picture when the file is missing or no readable picture. Those two fill
    // the box. Leaves LarguraOriginal / AlturaOriginal and the fitted size in
    // the shared state, as Ajustar_Imagem does.
    Placed place(const QString &fotografia, const QString &programFolder, const Box &box);

    // The whole picture at its natural size, within the same limits; a null
    // image when it cannot be read. Not cached: only the picture viewer asks.
    static QImage fullSize(const QString &path);

    // Points the reader at the file when it is within the limits: a regular
    // file of bounded size, of one of the formats, whose header gives a
    // bounded pixel size.
    static bool openReader(const QFileInfo &file, QImageReader &reader);

    void clear();

  private:
    struct Entry
    {
        qint64 bytes = 0;
        QDateTime modified;
        Picture picture;
    };

    QHash<QString, Entry> m_cache; // key: sizing and path
    QList<QString> m_recent;       // least recently used first
};
