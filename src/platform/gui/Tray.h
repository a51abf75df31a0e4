#pragma once

#include <QIcon>
#include <QRect>
#include <QString>

#include <functional>

// Icons in the notification area, one per owner (the program has two owners:
// its normal icon and its locked icon). The state is kept even where the
// desktop has no notification area, so the program's logic works the same.
namespace Tray {

enum Event { LeftButtonDown, RightButtonUp };

constexpr int MaxTipLength = 63;

// Adds the owner's icon with the tip (cut to MaxTipLength characters). An
// owner whose icon is already shown keeps it and its tip; returns false then.
bool add(int owner, const QIcon &icon, const QString &tip);
void remove(int owner); // nothing happens for an owner without an icon
bool isShown(int owner);
QString tip(int owner); // empty for an owner without an icon
// Where the owner's icon is on the screen; empty where it shows in no area.
QRect geometry(int owner);

// Receives the clicks on the icons: a left click as LeftButtonDown, a request
// for the context menu as RightButtonUp.
void setEventHandler(std::function<void(int owner, Event event)> handler);

// Hands an event of the owner's icon to the handler, as a click on it does;
// ignored for an owner without an icon. Tests click through here.
void deliver(int owner, Event event);

// Whether the desktop has a notification area. Without one the icons are
// still kept as state, but the program must not hide its only window.
bool areaAvailable();
// Test seam: answers areaAvailable() in place of the desktop until reset().
void setAreaAvailable(bool available);
// Calls the handler when the desktop's notification area goes (the program
// that shows it ended) or comes back. The icons come back with the area.
void setAreaHandler(std::function<void(bool available)> handler);

// Removes every icon and the handlers (between tests), and forgets the
// answer of setAreaAvailable().
void reset();

} // namespace Tray
