#include "ui/BusyWork.h"

#include <QApplication>
#include <QWidget>

BusyWork::BusyWork(Events events, int intervalMs) : m_events(events), m_intervalMs(intervalMs)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    keepPainted(true); // the busy look shows before the work starts
}

BusyWork::~BusyWork()
{
    QApplication::restoreOverrideCursor();
}

void BusyWork::keepPainted(bool now)
{
    if (!now && m_sincePainted.isValid() && !m_sincePainted.hasExpired(m_intervalMs))
        return;
    switch (m_events) {
    case Events::PaintOnly:
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->repaint();
        }
        break;
    case Events::NoInput:
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        break;
    case Events::NoInputNoTimers:
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
        break;
    case Events::All:
        QApplication::processEvents();
        break;
    }
    m_sincePainted.start();
}
