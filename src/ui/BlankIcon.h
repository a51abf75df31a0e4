#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// An icon that draws nothing, for the rows of a list that have no icon where
// others have one: a row without an icon starts its text where the icon
// would be, out of line with the rows that have one.
inline QIcon blankIcon(const QSize &size)
{
    QPixmap empty(size);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}
