#include "ui/Forms.h"

#include <QEvent>
#include <QEventLoop>

namespace Forms {

namespace {

struct Double
{
    bool installed = false;
    std::function<void(QWidget *)> handler;
    QList<QPointer<QWidget>> windows;
};

Double &testDouble()
{
    static Double d;
    return d;
}

// Ends the modal loop once the window is no longer visible. A hide event
// also comes when the window is minimised, but then it still counts as visible.
class CloseWatcher : public QObject
{
  public:
    CloseWatcher(QWidget *window, QEventLoop *loop) : m_window(window), m_loop(loop) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide && !m_window->isVisible())
            m_loop->quit();
        return false;
    }

  private:
    QWidget *m_window;
    QEventLoop *m_loop;
};

} // namespace

void showModal(QWidget *window)
{
    Double &d = testDouble();
    if (d.installed) {
        d.windows.append(window);
        window->show();
        if (d.handler)
            d.handler(window);
        return;
    }

    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // A window may close itself while it loads; then there is nothing to wait for.
    if (!guard || !window->isVisible())
        return;

    QEventLoop loop;
    CloseWatcher watcher(window, &loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        window->removeEventFilter(&watcher);
        if (!window->isVisible())
            window->setWindowModality(Qt::NonModal);
    }
}

void showModeless(QWidget *window)
{
    if (window->isModal() && !window->isVisible())
        window->setWindowModality(Qt::NonModal);
    window->show();
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
    d.installed = installed;
    d.handler = nullptr;
    d.windows.clear();
}

void setModalHandler(std::function<void(QWidget *)> handler)
{
    testDouble().handler = std::move(handler);
}

const QList<QPointer<QWidget>> &modalWindows()
{
    return testDouble().windows;
}

} // namespace Forms
