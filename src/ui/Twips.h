#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window geometry is designed in twips (1440 to the inch) and converted to
// pixels here, once, at the screen's logical resolution: 15 twips to the
// pixel at 96 dots per inch.
class QWidget;

namespace Twips {

constexpr int PerInch = 1440;

// Logical dots per inch of the primary screen; 96 without a screen and on the
// offscreen platform, so tests see the same geometry everywhere.
qreal dpi();
qreal perPixel();

int toPixels(int twips);
int toPixels(int twips, qreal dpi);
int fromPixels(int pixels);
int fromPixels(int pixels, qreal dpi);

QPoint point(int left, int top);
QSize size(int width, int height);
QRect rect(int left, int top, int width, int height);

// Gives a window the type size its twips geometry was drawn for (8 points),
// so captions fit the boxes whatever the desktop's default size.
void useDesignFont(QWidget *window);

} // namespace Twips
