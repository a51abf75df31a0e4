/*
 * Shows pop-up menus, or, while the test double is installed, records each menu and passes it to
 * the handler instead of opening it. One shared Double holds the flag, handler and record;
 * setTestDouble() resets both handler and record, so setHandler() must follow it.
 */
#include "ui/PopupMenu.h"

namespace PopupMenu {

namespace {

struct Double
{
    bool installed = false;
    std::function<void(QMenu *)> handler;
    // QPointer entries turn null once a recorded menu is deleted, so shown() never gives a
    // dangling menu.
    QList<QPointer<QMenu>> shown;
};

Double &testDouble()
{
    static Double d;
    return d;
}

} // namespace

void exec(QMenu *menu, const QPoint &position)
{
    Double &d = testDouble();
    if (d.installed) {
        d.shown.append(menu);
        if (d.handler)
            d.handler(menu);
        return;
    }
    menu->exec(position);
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
    d.installed = installed;
    d.handler = nullptr;
    d.shown.clear();
}

void setHandler(std::function<void(QMenu *)> handler)
{
    testDouble().handler = std::move(handler);
}

const QList<QPointer<QMenu>> &shown()
{
    return testDouble().shown;
}

} // namespace PopupMenu
