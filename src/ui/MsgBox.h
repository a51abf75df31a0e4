#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Message boxes with the classic button sets, icons and answers. Every window
// asks through here and never builds a QMessageBox itself, so tests can answer.
namespace MsgBox {

enum Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum Icon { NoIcon, Critical, Question, Exclamation, Information };
enum Result { Ok, Cancel, Yes, No, Retry };

// The caption of every box that names none.
QString programTitle();

// Shows the text as plain text (never rich text) and waits for the answer. The
// first button is the default; an empty title means programTitle(). Whatever
// it is given, the box fits the screen and is laid out at once: the text shows
// at most MessageLines lines of at most MessageLineLength characters each (cut
// with an ellipsis), less where the screen has no room for them, and the
// title one line of its first characters. An empty or blank text shows as
// a step that could not be completed for a cause not known.
inline constexpr int MessageLines = 40;
inline constexpr int MessageLineLength = 1000;
Result show(const QString &text, Buttons buttons = OK, Icon icon = NoIcon, const QString &title = QString());

// A box whose buttons carry the captions given, in that order, for a choice
// the classic sets do not name. The first button is the default; Esc, or
// closing the box, answers 'escape'. Returns the index of the button chosen.
// Text and title are bounded as show() bounds them.
int choose(const QString &text, const QStringList &buttons, int escape, Icon icon = Question,
           const QString &title = QString());

// The text and the title as show() gives them to the box, before any further
// cut for the screen.
QString boundedMessage(const QString &text);
QString boundedTitle(const QString &title);

// Values from outside (names from a book, a file or a server) as a box shows
// them, so that no value or list can make a box that takes minutes to lay out
// or is taller than the screen. A value keeps its first BoundedLength
// characters and an ellipsis; a list shows its first BoundedItems values, one
// per line after 'prefix', and then how many more there are.
inline constexpr int BoundedLength = 300;
inline constexpr int BoundedItems = 10;
QString bounded(const QString &value);
QString boundedList(const QStringList &values, const QString &prefix = QString());

// The answer Enter gives: the first button of the set.
Result defaultAnswer(Buttons buttons);

// Test double. While installed, show() opens no window: it records the box
// and returns the next scripted answer, or the default answer when none is
// left, so a test never blocks. Installing or removing clears script and record.
struct Shown
{
    QString text; // as boundedMessage() gives it to the box
    Buttons buttons;
    Icon icon;
    QString title; // as the box would show it (the program title when none was given)
    Result answer;
    QStringList choices = {}; // choose(): the buttons' captions (buttons is then OK)
    int choice = -1;          // choose(): the index answered
};
void setTestDouble(bool installed);
void setNextAnswer(Result answer);
void setNextChoice(int index); // the next choose() answers this (none left: the first button)
const QList<Shown> &shown();

} // namespace MsgBox
