#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

// The common file, colour, font and folder dialogs and the input box. Filters
// are written the classic way, "Description|*.a;*.b|Other|*.c": pairs of a
// description and its patterns, all joined by "|".
namespace CommonDialog {

// Full path of the chosen file; empty when cancelled.
QString openFile(const QString &title, const QString &folder, const QString &filter);
QString saveFile(const QString &title, const QString &folder, const QString &filter);

// A colour reference (red in the low byte); nothing when cancelled.
std::optional<qint32> colour(qint32 initial);

std::optional<QFont> font(const QFont &initial);

// The chosen folder (no trailing separator); empty when cancelled.
QString browseFolder(const QString &title, const QString &folder = QString());

// The typed text; empty when cancelled, as an empty answer is. An empty title
// means the program title.
QString InputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString());

// The filter in the form the Qt dialogs take ("Description (*.a *.b);;Other (*.c)").
QString qtFilter(const QString &filter);

// Test double. While installed, no dialog opens: each call records what was
// asked and returns the next scripted answer of its kind, or cancelled when
// none is left. Installing or removing clears the script and the record.
enum class Kind { OpenFile, SaveFile, Colour, Font, Folder, Input };
struct Asked
{
    Kind kind;
    QString title; // as the dialog would show it
    QString folder;
    QString filter;
    QString prompt; // input box only
    // The input box's default text; the colour dialog's initial colour as
    // decimal text; the font dialog's initial font as QFont::toString() gives it.
    QString defaultText;
};
void setTestDouble(bool installed);
void setNextFileName(const QString &path); // answers openFile and saveFile
void setNextColour(qint32 colour);
void setNextFont(const QFont &font);
void setNextFolder(const QString &folder);
void setNextInput(const QString &text);
const QList<Asked> &asked();

} // namespace CommonDialog
