#pragma once

#include <QObject>
#include <QWidget>

// A text box claims the standard editing keys while it has the focus (Ctrl+E
// end of line, Ctrl+Z undo), so a window command on such a key would do
// nothing there. This gives the window's enabled commands those keys back,
// in every control of the window, including controls created later.
class WindowShortcutsFirst : public QObject
{
  public:
    // Owned by the window.
    explicit WindowShortcutsFirst(QWidget *window);
    ~WindowShortcutsFirst() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool isWindowCommand(const QKeySequence &key) const;

    QWidget *m_window;
};
