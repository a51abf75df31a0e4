/*
 * Checks that a window's picture is not one flat colour and, on request, saves it as a PNG.
 */
#include "support/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

void expectPaintedAndKeep(const QPixmap &picture, const QString &name)
{
    // ASSERT_FALSE returns from this function on a null picture, so no image is read.
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    const QImage image = picture.toImage();
    // Samples every seventh pixel in both directions and stops at the first that differs from the
    // centre one; a uniform picture fails.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7) {
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != centre;
    }
    EXPECT_TRUE(varied) << name.toStdString() << " painted nothing";

    if (!qEnvironmentVariableIsSet("ZEMBRA_SHOTS"))
        return;
    QString folder = qEnvironmentVariable("ZEMBRA_SHOTS");
    // An empty or relative value falls back to /tmp/shots, and mkpath creates the folder when it
    // is missing.
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
        folder = QStringLiteral("/tmp/shots");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}
