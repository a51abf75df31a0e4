#pragma once

#include <QWidget>

#include <initializer_list>

// One row of a window's layout table: a named control, its place in twips
// inside its parent (a width of -1: only the position is given) and its place
// in the tab order (-1: none).
struct ControlPlace
{
    const char *name;
    int left, top, width, height;
    int tab = -1;
};

// Checks each control's geometry, and that the controls that take the focus
// by Tab follow one another in the focus chain in the order of their numbers.
void expectLayout(QWidget *window, std::initializer_list<ControlPlace> table);
