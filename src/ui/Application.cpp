#include "ui/Application.h"

#include "ui/WindowFocus.h"

#include <QDebug>
#include <QWidget>

namespace {

Application::FailureHandler g_failureHandler;
Application *g_application = nullptr;

void report(const std::exception &error)
{
    if (g_failureHandler) {
        try {
            g_failureHandler(error);
            return;
        } catch (const std::exception &) {
            // The report itself failed: the log is what is left.
        }
    }
    qWarning("Event handler failed: %s", error.what());
}

// A disabled window (the main window behind a reminder) and its controls take
// no key at all. Qt's widgets already drop such keys, but the filters that see
// a key before the control does (a window's key preview, its commands first)
// would still act on it: this is the one door every key passes.
bool keyOfDisabledWindow(const QObject *receiver, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return receiver->isWidgetType() && !static_cast<const QWidget *>(receiver)->window()->isEnabled();
    default:
        return false;
    }
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    g_application = this;
    new WindowFocus(this);
}

Application::~Application()
{
    g_application = nullptr;
    // m_parts, and its children with it, goes next, before QApplication's destructor.
}

QObject *Application::parts()
{
    return g_application ? &g_application->m_parts : nullptr;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    if (keyOfDisabledWindow(receiver, event))
        return false;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        report(error);
    }
    return false;
}

void Application::setFailureHandler(FailureHandler handler)
{
    g_failureHandler = std::move(handler);
}
