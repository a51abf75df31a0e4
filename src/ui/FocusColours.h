#pragma once

#include <QList>
#include <QWidget>

// Entry boxes that light up pale yellow while they have the focus and turn
// white when they lose it.
namespace FocusColours {

constexpr qint32 Focused = 12648447;   // colour reference of pale yellow (C0FFFF)
constexpr qint32 Unfocused = 16777215; // white

void apply(QWidget *box);
void apply(const QList<QWidget *> &boxes);

// Sets the background of an entry box (text box, list or combo) to a colour
// reference.
void setBackColour(QWidget *box, qint32 colourRef);

} // namespace FocusColours
