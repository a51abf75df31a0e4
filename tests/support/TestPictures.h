#pragma once

#include <QString>

// A portrait photo of 600 x 800 pixels (a face on a coloured background),
// saved as a JPEG at the path.
void writePortraitPhoto(const QString &path);
