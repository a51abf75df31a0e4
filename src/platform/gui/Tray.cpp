#include "platform/gui/Tray.h"

#include "ui/Application.h"

#include <QPointer>
#include <QSystemTrayIcon>

#include <map>
#include <optional>

namespace Tray {

namespace {

struct Entry
{
    QString tip;
    QPointer<QSystemTrayIcon> icon; // none where the desktop has no notification area
};

struct State
{
    std::map<int, Entry> entries;
    std::function<void(int, Event)> handler;
    std::optional<bool> areaAvailable; // set by tests
};

State &trayState()
{
    static State s;
    return s;
}

} // namespace

bool add(int owner, const QIcon &icon, const QString &tip)
{
    State &s = trayState();
    if (s.entries.count(owner))
        return false;
    Entry entry;
    entry.tip = tip.left(MaxTipLength);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        entry.icon = new QSystemTrayIcon(icon, Application::parts());
        entry.icon->setToolTip(entry.tip);
        // Queued: the icon's window emits this inside its own mouse handler,
        // and what the click starts (the menu, its Exit, the lock) may hide
        // the icon, which deletes that window. Handled once its event is over.
        QObject::connect(
            entry.icon, &QSystemTrayIcon::activated, entry.icon,
            [owner](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger)
                    deliver(owner, LeftButtonDown);
                else if (why == QSystemTrayIcon::Context)
                    deliver(owner, RightButtonUp);
            },
            Qt::QueuedConnection);
        entry.icon->show();
    }
    s.entries.emplace(owner, std::move(entry));
    return true;
}

void remove(int owner)
{
    State &s = trayState();
    const auto it = s.entries.find(owner);
    if (it == s.entries.end())
        return;
    // Deleted later, since a click on this very icon may be what removes it.
    if (QSystemTrayIcon *icon = it->second.icon) {
        icon->hide();
        icon->deleteLater();
    }
    s.entries.erase(it);
}

bool isShown(int owner)
{
    return trayState().entries.count(owner) > 0;
}

QString tip(int owner)
{
    const State &s = trayState();
    const auto it = s.entries.find(owner);
    return it == s.entries.end() ? QString() : it->second.tip;
}

QRect geometry(int owner)
{
    const State &s = trayState();
    const auto it = s.entries.find(owner);
    return it == s.entries.end() || !it->second.icon ? QRect() : it->second.icon->geometry();
}

void setEventHandler(std::function<void(int owner, Event event)> handler)
{
    trayState().handler = std::move(handler);
}

void deliver(int owner, Event event)
{
    // A copy, since the handler may replace itself (the exit command resets all).
    const auto handler = trayState().handler;
    if (isShown(owner) && handler)
        handler(owner, event);
}

bool areaAvailable()
{
    const State &s = trayState();
    return s.areaAvailable ? *s.areaAvailable : QSystemTrayIcon::isSystemTrayAvailable();
}

void setAreaAvailable(bool available)
{
    trayState().areaAvailable = available;
}

void reset()
{
    State &s = trayState();
    s.areaAvailable.reset();
    while (!s.entries.empty())
        remove(s.entries.begin()->first);
    s.handler = nullptr;
}

} // namespace Tray
