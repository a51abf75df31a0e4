#pragma once

#include "ui/Twips.h"

#include <QString>
#include <QWidget>

// A control of a window: created with its object name (the name tests find
// it by) and placed at its design geometry in twips.
template <typename Widget>
Widget *makeControl(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(Twips::rect(left, top, width, height));
    return widget;
}
