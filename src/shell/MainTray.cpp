// The main window in the notification area: hiding, locking, coming back,
// and the icons' clicks and menu.

#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "ui/PopupMenu.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

void Main::Minimizar_Tray()
{
    // Without a notification area a hidden window could not be brought back:
    // there it is minimised instead, and the desktop's task bar restores it.
    // A locked window still asks for the password when it comes back.
    if (!Tray::areaAvailable()) {
        state().TrayBloqueado = m_bloqueadaMinimizada = state().PermSystemTray;
        showMinimized();
        return;
    }
    hide();
    m_bloqueadaMinimizada = false; // the locked icon locks from here on
    SharedState &s = state();
    s.TrayBloqueado = false;
    if (!s.PermSystemTray)
        return;
    // Locked: only the user's password brings the window back.
    s.TrayBloqueado = true;
    Tray::remove(1);
    Tray::add(2, Picture2, windowTitle());
    s.IconeTray = {2, Tray::tip(2)};
}

void Main::Tray_AreaChanged(bool available)
{
    // A window hidden in an area that is gone could not be reached: it goes
    // to the task bar, locked as it was, and back to its icon when the area
    // returns, unless the user has brought it up meanwhile.
    if (!available && !isVisible()) {
        m_minimizadaSemArea = true;
        Minimizar_Tray();
    } else if (available && m_minimizadaSemArea) {
        m_minimizadaSemArea = false;
        if (isMinimized())
            Minimizar_Tray();
    }
}

void Main::Restaurar_Janela()
{
    if (isVisible() && !m_bloqueadaMinimizada)
        return;
    if (bloqueada()) {
        // The login window unlocks; without one in this build the window stays locked.
        if (neighbours().loginDesbloquear)
            neighbours().loginDesbloquear();
        return;
    }
    showNormal();
}

bool Main::bloqueada() const
{
    return m_bloqueadaMinimizada || (!isVisible() && state().PermSystemTray);
}

void Main::Desbloquear_Janela()
{
    // Locked in the notification area or, without one, in the task bar: the
    // normal icon comes back either way (the area may return later).
    Tray::remove(2);
    Tray::add(1, Picture1, windowTitle());
    state().IconeTray = {1, Tray::tip(1)};
    m_bloqueadaMinimizada = false;
    // In the state it had when it was hidden (maximised stays), but never
    // minimised: a window hidden from the task bar, as the area came back,
    // still holds that state. (Cleared only here, as it is shown: on X11
    // clearing it maps the window, which a hidden window must not be.)
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // The login window had the keys; they come to the window it unlocked.
    raise();
    activateWindow();
}

void Main::changeEvent(QEvent *event)
{
    FormBase<QMainWindow>::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_bloqueadaMinimizada || isMinimized())
        return;
    // Restored from the task bar while locked: it goes back down and the
    // password decides, once the window manager has finished the restore.
    QTimer::singleShot(0, this, [this] {
        if (!m_bloqueadaMinimizada)
            return;
        showMinimized();
        Restaurar_Janela();
    });
}

void Main::SystemTrayAbrirZembra_Click()
{
    Restaurar_Janela();
}

void Main::Picture_MouseMove(int owner, Tray::Event event)
{
    if (owner != 1 && owner != 2)
        return;
    // The menu and the windows opened from it run their own event loops, in
    // which further clicks on the icon arrive: those are ignored.
    bool &busy = m_iconBusy[owner];
    if (busy)
        return;
    busy = true;
    switch (event) {
    case Tray::LeftButtonDown:
        if (owner == 2) {
            Restaurar_Janela();
        } else if (!isVisible()) {
            showNormal();
        } else {
            if (isMinimized())
                showNormal();
            raise();
            activateWindow();
        }
        break;
    case Tray::RightButtonUp:
        activateWindow();
        PopupMenu::exec(MenuSystemTray, QCursor::pos());
        break;
    }
    busy = false;
}
