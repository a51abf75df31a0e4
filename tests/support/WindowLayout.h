#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Checks of a window as a person meets it.

// Shows and activates the window, puts the focus on the first control of the
// list and presses Tab with real key events, expecting each control in turn
// and the first one again after the last.
void expectTabOrder(QWidget *window, const QStringList &order);

// Every named, visible control lies inside its parent (the window or a
// frame), no two of one parent overlap, and each caption fits its control
// (a word-wrapping label's on the lines it has room for).
void expectControlsFit(QWidget *window);

// Shows the window and keeps its picture (see Screenshot.h).
void shoot(QWidget *window, const QString &name);
