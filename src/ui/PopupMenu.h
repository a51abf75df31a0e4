#pragma once

#include <QList>
#include <QMenu>
#include <QPoint>
#include <QPointer>

#include <functional>

// Pop-up menus (the tray menu, a list's context menu). Shown through here so
// tests can stand in for the user while the menu would be open.
namespace PopupMenu {

// Shows the menu at the position and returns when it has closed.
void exec(QMenu *menu, const QPoint &position);

// Test double. While installed, exec() opens nothing: it records the menu and
// runs the handler, if one is set, in place of the user. Installing or
// removing clears the handler and the record.
void setTestDouble(bool installed);
void setHandler(std::function<void(QMenu *)> handler);
const QList<QPointer<QMenu>> &shown();

} // namespace PopupMenu
