#include "ui/TextBounds.h"

QString boundedLine(const QString &text)
{
    if (text.size() <= kBoundedLine)
        return text;
    // A surrogate pair stays together.
    return text.left(text.at(kBoundedLine - 1).isHighSurrogate() ? kBoundedLine - 1 : kBoundedLine);
}
