#pragma once

#include <QIcon>
#include <QString>

// A portrait photo of 600 x 800 pixels (a face on a coloured background),
// saved as a JPEG at the path.
void writePortraitPhoto(const QString &path);

// Whether the icon draws anything: a list's blank icon keeps a row's text in
// line with the rows that show one, and shows nothing.
bool iconShows(const QIcon &icon);
