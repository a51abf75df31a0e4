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
// it to the window that was active before it and is still shown.
class WindowFocus : public QObject
{
  public:
    // Watches every window of the application; owned by the application.
    explicit WindowFocus(QObject *application);
    ~WindowFocus() override;

    // Called by every form that has closed, whichever way: once the close is
    // done, the keyboard goes back to the window active before it unless a
    // window of the program has it. This covers the forms that close without
    // having the keyboard themselves (closed unshown, or right after a
    // message box of theirs closed) while it is still the program's.
    static void formClosed(QWidget *form);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void activateWhenShown(QWidget *window);
    void handBack(QWidget *closing);

    QList<QPointer<QWidget>> m_lastActive; // most recent first
    // The keyboard went to another program (a window of ours lost it while it
    // stayed shown): a form closing then takes nothing back.
    bool m_keysElsewhere = false;
};
