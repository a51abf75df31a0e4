#pragma once

#include "ui/Twips.h"

#include <QFontMetrics>
#include <QLabel>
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

// Where the design's type is missing its stand-in may be wider: a caption
// keeps its place and its one line, and its type becomes as small as it must
// (down to 6 points) to fit, with 'gap' pixels to spare at its end. A caption
// still too wide in the smallest type grows to the left, its end kept, by
// what it lacks (up to its parent's edge).
inline void fitCaption(QLabel *label, int gap = 0)
{
    QFont font = label->font();
    const auto needed = [&] { return QFontMetrics(font).horizontalAdvance(label->text()) + gap; };
    while (needed() > label->width() && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
    const int lacking = qMin(needed() - label->width(), label->x());
    if (lacking > 0)
        label->setGeometry(label->geometry().adjusted(-lacking, 0, 0, 0));
}
