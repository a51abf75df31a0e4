#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Who has the keyboard among the program's windows. A window manager gives a
// shown window the focus and, when the window that has it closes, gives it to
// the window that had it before; without one nobody does, and the typing goes
// nowhere (or reaches a window whose commands do not run) until a click. So
// the program asks for both itself: a window shown takes the focus, unless it
// is shown without activation (a reminder, a memo opened with the program) or
// a modal window holds the program; a window that closes with the focus hands
// it to the window that was active before it and is still shown. A window
// shown again has the keys in the control that had them when it hid.
class WindowFocus : public QObject
{
  public:
    // Watches every window of the application; owned by the application.
    explicit WindowFocus(QObject *application);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void keepFocusControl(QWidget *hidden);
    void activateWhenShown(QWidget *window);
    void handBack(QWidget *closing);

    QList<QPointer<QWidget>> m_lastActive; // most recent first
};
