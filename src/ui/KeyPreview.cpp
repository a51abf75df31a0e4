#include "ui/KeyPreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
}

KeyPreview::~KeyPreview()
{
    setKeyPreview(false);
}

void KeyPreview::setKeyPreview(bool on)
{
    if (on == m_on || !QCoreApplication::instance())
        return;
    m_on = on;
    // Watching the whole application is the one place that sees a key before
    // any control of the window, including controls created later.
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_delivering)
        return false;
    // A key goes first to the window's focus widget (the window itself when no
    // control has the focus) and from there up to its parents when ignored;
    // looking only at that first receiver sees each key once.
    QWidget *first = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    if (watched != first)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Accepted, so that Qt does not pass it on to the parents as well.
    if (m_handler(key->key(), key->modifiers())) {
        key->accept();
        return true;
    }
    // The control still receives the key, now, and the preview steps aside
    // while it does: the handler may have moved or cleared the focus (a
    // dialog came and went), and the key passing up to the window must not
    // count as a new one.
    QPointer<QObject> receiver(watched);
    if (receiver) {
        m_delivering = true;
        QCoreApplication::sendEvent(receiver, event);
        m_delivering = false;
    }
    key->accept(); // it has been to the control and, if unused there, to its parents
    return true;
}
