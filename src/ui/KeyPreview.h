#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

// Lets a window see every key pressed in it before the control that has the
// focus. The handler gets the key and modifiers and returns true to swallow the
// key; otherwise the control receives it as usual. Each key press reaches the
// handler once, also when the control passes it on to its parents.
class KeyPreview : public QObject
{
  public:
    using Handler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;

    // Owned by the window; starts switched off.
    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

    bool keyPreview() const { return m_on; }
    void setKeyPreview(bool on);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *m_window;
    Handler m_handler;
    bool m_on = false;
    bool m_delivering = false; // the previewed key is on its way to the control
};
