#include "ui/KeyPreview.h"

#include <QCoreApplication>
#include <QKeyEvent>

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
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key goes first to the window's focus widget (the window itself when no
    // control has the focus) and from there up to its parents when ignored;
    // looking only at that first receiver sees each key once.
    QWidget *first = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    if (watched != first)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return m_handler(key->key(), key->modifiers());
}
