/*
 * Converts the data's 32-bit colour references to and from QColor, reads their decimal text, and
 * fills a control's background with one.
 */
#include "ui/Colour.h"

#include <QPalette>
#include <QWidget>

#include <limits>

namespace Colour {

QColor toQColor(qint32 colourRef)
{
    if (colourRef < 0 || colourRef > 0xFFFFFF)
        return QColor();
    // For example, 255 gives red 255, green 0, blue 0, and 65280 gives pure green.
    return QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
}

qint32 fromQColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

std::optional<qint32> parse(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // 3000000000 reads as a number but not as a 32-bit one, so it gives nothing.
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace Colour

void Colour::fill(QWidget *control, qint32 colourRef)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, toQColor(colourRef));
    control->setPalette(palette);
}
