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
// (down to 6 points) to fit, with 'gap' pixels to spare at its end.
inline void fitCaption(QLabel *label, int gap = 0)
{
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > label->width() - gap &&
           font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}
