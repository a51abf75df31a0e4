/*
 * Ties a parentless window's deletion to the main window's destroyed signal.
 */
#include "organizer/MainOwned.h"

#include "shell/Main.h"

#include <QWidget>

void ownedByMainWindow(QWidget *window)
{
    if (Main *main = Main::instance())
        QObject::connect(main, &QObject::destroyed, window, [window] { delete window; });
}
