#pragma once

#include <QApplication>
#include <QObject>

#include <exception>
#include <functional>

// The program's application object. A failure that escapes an event handler
// (a command, a click, a key, a timer tick) is caught here and handed to the
// failure handler, so the user hears of it and the program goes on: Qt's own
// event loop must never see an exception.
class Application : public QApplication
{
  public:
    using FailureHandler = std::function<void(const std::exception &error)>;

    Application(int &argc, char **argv);
    ~Application() override;

    // The parent of the objects that live until the program ends and need
    // its widgets or platform to the last (the notification-area icons, the
    // sounds playing): they are destroyed as the application's destructor
    // begins. Children of the application itself go only after QApplication
    // has taken the widgets and the platform down, and crash there.
    static QObject *parts();

    bool notify(QObject *receiver, QEvent *event) override;

    // Who reports a caught failure; unset, it is only written to the log.
    static void setFailureHandler(FailureHandler handler);

  private:
    QObject m_parts;
};
