#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// Checks of a window as a person meets it.

// Shows and activates the window, puts the focus on the first control of the
// list and presses Tab with real key events, expecting each control in turn
// and the first one again after the last.
void expectTabOrder(QWidget *window, const QStringList &order);

// Every named, visible control lies inside its parent (the window or a
// frame) in type no smaller than the window's, no two of one parent overlap,
// each caption fits its control (a
// word-wrapping label's on the lines it has room for; a drop-down's entry
// beside its arrow), a text drawn cut ends in an ellipsis, and the window's
// title fits its frame.
void expectControlsFit(QWidget *window);

// The width a window needs for its title to fit the frame a window manager
// draws round it, and the check that it has it.
int widthForTitle(const QString &title);
void expectTitleFits(QWidget *window);

// Under a window manager: the manager draws the shown window's title whole,
// not cut to fit its frame.
bool titleDrawnWhole(QWidget *window);

// A left click on the control (at its centre unless a point is given) through
// the window system, as a person makes it: a window that is disabled, or that
// a modal window blocks, does not get it.
void clickThroughWindow(QWidget *control, QPoint at = {});

// Shows the window and keeps its picture (see Screenshot.h).
void shoot(QWidget *window, const QString &name);

// The text columns of the seven interface languages, for checks run in each.
const std::vector<const char *> &everyLanguage();

// Runs the checks once in each of the seven interface languages: the language
// is the interface's while they run and is named in their failures; 'suffix'
// ("-InglesUK") tells the pictures of one language from another's.
void inEveryLanguage(const std::function<void(const QString &suffix)> &checks);
