#include "ui/Application.h"

#include <QDebug>

namespace {

Application::FailureHandler g_failureHandler;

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

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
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
