#include "ui/WindowShortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

WindowShortcutsFirst::WindowShortcutsFirst(QWidget *window) : QObject(window), m_window(window)
{
    // The application sees the override request before any control does.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowShortcutsFirst::~WindowShortcutsFirst()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowShortcutsFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isWindowCommand(QKeySequence(key->keyCombination())))
        return false;
    // Not accepted, and the control never sees the request: the shortcut runs.
    event->ignore();
    return true;
}

bool WindowShortcutsFirst::isWindowCommand(const QKeySequence &key) const
{
    for (const QAction *action : m_window->findChildren<QAction *>()) {
        // A control's own shortcut (Qt::WidgetShortcut) stays the control's.
        if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        if (action->shortcuts().contains(key))
            return true;
    }
    return false;
}
