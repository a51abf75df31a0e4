/*
 * Makes test images: a synthetic JPEG portrait, and a check whether an icon draws any pixel at
 * all.
 */
#include "support/TestPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

void writePortraitPhoto(const QString &path)
{
    QImage photo(600, 800, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(230, 230, 240));
    painter.fillRect(photo.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 190, 160));
    painter.drawEllipse(QRect(170, 150, 260, 330));
    painter.setBrush(QColor(60, 60, 90));
    // The rounded rectangle runs 40 pixels past the 800-pixel bottom and is clipped there.
    painter.drawRoundedRect(QRect(90, 520, 420, 320), 120, 120);
    painter.end();
    photo.save(path, "JPG");
}

bool iconShows(const QIcon &icon)
{
    const QImage picture = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Any pixel with alpha above zero counts; a fully transparent 16 x 16 pixmap gives
            // false.
            if (qAlpha(picture.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}
