/*
 * Converts twips to pixels and back at the primary screen's logical resolution, rounding each
 * result to the nearest whole unit. point, size and rect convert each coordinate on its own, so a
 * rectangle's width is rounded apart from its left edge.
 */
#include "ui/Twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Twips {

qreal dpi()
{
    constexpr qreal standard = 96.0;
    if (!qGuiApp || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return standard;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : standard;
}

qreal perPixel()
{
    return PerInch / dpi();
}

int toPixels(int twips, qreal dpi)
{
    // Rounding loses detail: at 96 dpi, 100 twips give lround(6.67) = 7 pixels, and 7 pixels give
    // back 105 twips.
    return static_cast<int>(std::lround(twips * dpi / PerInch));
}

int toPixels(int twips)
{
    return toPixels(twips, dpi());
}

int fromPixels(int pixels, qreal dpi)
{
    return static_cast<int>(std::lround(pixels * PerInch / dpi));
}

int fromPixels(int pixels)
{
    return fromPixels(pixels, dpi());
}

QPoint point(int left, int top)
{
    return QPoint(toPixels(left), toPixels(top));
}

QSize size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}

QRect rect(int left, int top, int width, int height)
{
    return QRect(point(left, top), size(width, height));
}

void useDesignFont(QWidget *window)
{
    QFont designFont = window->font();
    designFont.setPointSize(8);
    window->setFont(designFont);
}

} // namespace Twips
