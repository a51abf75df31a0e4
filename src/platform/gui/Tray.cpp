#include "platform/gui/Tray.h"

#include "ui/Application.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <map>
#include <optional>

namespace Tray {

namespace {

struct Entry
{
    QIcon picture;
    QString tip;
    QPointer<QSystemTrayIcon> icon; // none while the desktop has no notification area
};

struct State
{
    std::map<int, Entry> entries;
    std::function<void(int, Event)> handler;
    std::optional<bool> areaAvailable; // set by tests
    std::function<void(bool)> areaHandler;
    QPointer<QTimer> areaWatch;
    bool areaWas = false;
};

State &trayState()
{
    static State s;
    return s;
}

// The entry's icon in the notification area, where there is one.
void showIcon(int owner, Entry &entry)
{
    if (!entry.icon && QSystemTrayIcon::isSystemTrayAvailable()) {
        entry.icon = new QSystemTrayIcon(entry.picture, Application::parts());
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
}

} // namespace

bool add(int owner, const QIcon &icon, const QString &tip)
{
    State &s = trayState();
    if (s.entries.count(owner))
        return false;
    Entry &entry = s.entries[owner];
    entry.picture = icon;
    entry.tip = tip.left(MaxTipLength);
    showIcon(owner, entry);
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

void setAreaHandler(std::function<void(bool available)> handler)
{
    State &s = trayState();
    s.areaHandler = std::move(handler);
    if (!s.areaHandler || !Application::parts()) {
        delete s.areaWatch;
        return;
    }
    if (s.areaWatch)
        return;
    // Asked every second: Qt follows the owner of the screen's tray
    // selection (and shows the icons again when it returns), but tells the
    // program nothing it could connect to.
    s.areaWas = QSystemTrayIcon::isSystemTrayAvailable();
    s.areaWatch = new QTimer(Application::parts());
    QObject::connect(s.areaWatch, &QTimer::timeout, [] {
        State &s = trayState();
        const bool available = QSystemTrayIcon::isSystemTrayAvailable();
        if (available == s.areaWas)
            return;
        s.areaWas = available;
        // An area that came after the program started gets its icons now.
        for (auto &[owner, entry] : s.entries)
            showIcon(owner, entry);
        if (const auto handler = s.areaHandler)
            handler(available);
    });
    s.areaWatch->start(1000);
}

void reset()
{
    State &s = trayState();
    s.areaAvailable.reset();
    setAreaHandler(nullptr);
    while (!s.entries.empty())
        remove(s.entries.begin()->first);
    s.handler = nullptr;
}

} // namespace Tray
