#pragma once

#include <QPixmap>
#include <QString>

// Checks that a window's picture shows more than a blank surface. With the
// environment variable ZEMBRA_SHOTS set, also keeps it as <name>.png for a
// person to look at: in that folder, or in /tmp/shots when it names none.
void expectPaintedAndKeep(const QPixmap &picture, const QString &name);
