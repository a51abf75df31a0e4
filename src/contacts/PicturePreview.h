#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures that a window previews: read only from regular files within the
// photo limits, decoded straight at the size shown.
namespace PicturePreview {

// The picture scaled to fit 'size' (pixels), keeping its proportions; null
// when the path names no regular file, the file is too large or it is no
// picture Qt can read here.
QPixmap load(const QString &path, const QSize &size);

// The file dialog's filter: "all pictures" (the given description) with every
// type Qt can read here, then the classic groups of types (bitmaps, GIF, JPEG,
// metafiles, icons) with the patterns of their types that can be read; a group
// of which none can be read is left out. ("Description|*.a;*.b|...")
QString fileFilter(const QString &allPictures);

} // namespace PicturePreview
