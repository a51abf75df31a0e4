#pragma once

#include "ui/Twips.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <type_traits>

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

// Where the design's type is missing its stand-in may be wider: a caption (a
// label's or a button's) keeps the window's type and its one line, and a
// control too narrow for it grows to the left, its end kept, by what it
// lacks (up to its parent's edge), with 'gap' pixels to spare at its end and
// a button's frame beside it. Type smaller than the window's is never the way
// to fit: it cannot be read.
template <typename Control> void fitCaption(Control *control, int gap = 0)
{
    QString caption = control->text();
    if constexpr (std::is_base_of_v<QAbstractButton, Control>) {
        caption.remove(u'&');
        gap += 24;
    }
    const int needed = control->fontMetrics().horizontalAdvance(caption) + gap;
    const int lacking = qMin(needed - control->width(), control->x());
    if (lacking > 0)
        control->setGeometry(control->geometry().adjusted(-lacking, 0, 0, 0));
}
