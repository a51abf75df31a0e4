#include "ui/WindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// A modal window other than this one (or one of its owners) holds the keys.
bool blockedByModal(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return true;
}

// A window of its own that asks for the keyboard when it is shown.
bool takesFocusWhenShown(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        return false; // menus, tool tips and the like take the keys their own way
    }
    return !window->testAttribute(Qt::WA_ShowWithoutActivating) &&
           !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

bool canTakeFocus(const QWidget *window)
{
    return window->isVisible() && !window->isMinimized() && takesFocusWhenShown(window) &&
           !blockedByModal(window);
}

} // namespace

WindowFocus::WindowFocus(QObject *application) : QObject(application)
{
    application->installEventFilter(this);
}

bool WindowFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_lastActive.removeAll(widget);
        m_lastActive.removeAll(nullptr);
        m_lastActive.prepend(widget);
        if (!widget->isVisible())
            keepFocusControl(widget);
        break;
    case QEvent::WindowDeactivate: {
        // The platform may take the keyboard from a window just before it
        // hides it: a window that is gone once the hiding is done hands on.
        // Gone may also mean deleted: a modal window is usually destroyed as
        // soon as its modal show returns, before this check runs.
        const QPointer<QWidget> window(widget);
        QTimer::singleShot(0, this, [this, window] {
            if (!window || !window->isVisible())
                handBack(window);
        });
        break;
    }
    case QEvent::Show:
        // A window restored by the window manager (spontaneous) is its business.
        if (!event->spontaneous() && takesFocusWhenShown(widget))
            activateWhenShown(widget);
        break;
    case QEvent::Hide:
        if (!event->spontaneous() && QApplication::activeWindow() == widget)
            handBack(widget);
        break;
    default:
        break;
    }
    return false;
}

void WindowFocus::keepFocusControl(QWidget *hidden)
{
    // The platform may activate a window just after it hid it. Qt then gives
    // the keys to the next control after the one that had them, which it
    // finds not visible, and the window would come back with the keys there.
    // They are put back once Qt has moved them.
    const QPointer<QWidget> window(hidden);
    const QPointer<QWidget> control(hidden->focusWidget());
    if (!control)
        return;
    QTimer::singleShot(0, this, [window, control] {
        if (window && control && !window->isVisible() && window->focusWidget() != control)
            control->setFocus(Qt::ActiveWindowFocusReason);
    });
}

void WindowFocus::activateWhenShown(QWidget *window)
{
    // Asked once the show is complete: the window is on the screen then, and a
    // window closed again at once asks for nothing.
    QTimer::singleShot(0, window, [window] {
        if (canTakeFocus(window) && QApplication::activeWindow() != window)
            window->activateWindow();
    });
}

void WindowFocus::handBack(QWidget *closing)
{
    const QPointer<QWidget> closed(closing);
    QTimer::singleShot(0, this, [this, closed] {
        // Something else took the focus in the meantime (a window shown in its place).
        QWidget *active = QApplication::activeWindow();
        if (active && active != closed && active->isVisible())
            return;
        for (const QPointer<QWidget> &window : std::as_const(m_lastActive)) {
            if (window && window != closed && canTakeFocus(window)) {
                window->activateWindow();
                return;
            }
        }
    });
}
