/*
 * Asks the user for a file, folder, colour, font or line of text. When the test double is
 * installed, each function records its question in the asked list and answers from a queue filled
 * beforehand instead of showing a dialog. setTestDouble() clears both the queues and the record,
 * so it must come first, then the setNext calls, then the questions. Otherwise, file and folder
 * questions go through askForFile with a filter converted by qtFilter(), and every dialog is owned
 * by the active window.
 */
#include "ui/CommonDialog.h"

#include "ui/Colour.h"
#include "ui/MsgBox.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMimeDatabase>
#include <QQueue>
#include <QRegularExpression>

namespace CommonDialog {

namespace {

// There is one queue per kind of answer, each answered first in, first out. An empty queue answers
// as a cancelled dialog would.
struct Double
{
    bool installed = false;
    QQueue<QString> fileNames;
    QQueue<qint32> colours;
    QQueue<QFont> fonts;
    QQueue<QString> folders;
    QQueue<QString> inputs;
    QList<Asked> asked;
};

Double &testDouble()
{
    // A single instance for the whole program, so answers queued before a call are there when it
    // runs.
    static Double d;
    return d;
}

template <typename T> std::optional<T> takeNext(QQueue<T> &queue)
{
    if (queue.isEmpty())
        return std::nullopt;
    return queue.dequeue();
}

QWidget *owner()
{
    // Null when no window of the program is active, and the dialog then has no owner.
    return QApplication::activeWindow();
}

// Icons and kinds of the files a dialog lists, by their names alone. The
// toolkit's own provider reads the first bytes of every file whose name says
// nothing (the database's shared memory and log among them), and closing that
// handle drops all the database engine's locks on the file.
class IconsByName : public QAbstractFileIconProvider
{
  public:
    // Redeclared so that icon(Folder) and icon(File) below still reach this overload, which the
    // QFileInfo override would otherwise hide.
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return icon(Folder);
        // Uses the theme icon of the type that the name's extension gives, or the plain file icon
        // when the theme has none.
        return QIcon::fromTheme(m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension).iconName(),
                                icon(File));
    }
    QString type(const QFileInfo &info) const override
    {
        return info.isFile() ? m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment()
                             : QAbstractFileIconProvider::type(info);
    }

  private:
    QMimeDatabase m_types;
};

// The toolkit's file dialog with icons by name; never the desktop's own, which
// may read the listed files in this process.
QString askForFile(const QString &title, const QString &folder, const QString &filter,
                   QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    // Declared before the dialog so that it is destroyed after it, because the dialog holds only a
    // pointer to it.
    IconsByName icons;
    QFileDialog dialog(owner(), title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Empty when nothing is selected.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString qtFilter(const QString &filter)
{
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\(([^()]*)\\)$"));
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // The filter alternates descriptions and patterns, and a trailing description without patterns
    // is dropped. For example, "Sounds (*.wav)|*.wav|All files|*.*" gives "Sounds (*.wav);;All
    // files (*.*)", and several patterns such as "*.jpg;*.png" are shown as "(*.jpg *.png)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A description that already ends with its patterns ("Sounds (*.wav)")
        // loses them: the dialog shows the list it is given once.
        QString description = parts[i];
        const QRegularExpressionMatch shown = shownPatterns.match(description);
        const QStringList listed = shown.captured(1).split(separators, Qt::SkipEmptyParts);
        // The shown list may be split by semicolons, commas or blanks, and is compared without
        // case. When it differs from the patterns, the description keeps it and the patterns are
        // appended after it.
        if (shown.hasMatch() && listed.join(u';').compare(patterns.join(u';'), Qt::CaseInsensitive) == 0)
            description.truncate(shown.capturedStart());
        entries.append(description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return entries.join(QLatin1String(";;"));
}

QString openFile(const QString &title, const QString &folder, const QString &filter)
{
    Double &d = testDouble();
    if (d.installed) {
        // The raw filter is recorded, before qtFilter() converts it.
        d.asked.append({Kind::OpenFile, title, folder, filter, {}, {}});
        return takeNext(d.fileNames).value_or(QString());
    }
    return askForFile(title, folder, qtFilter(filter), QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString saveFile(const QString &title, const QString &folder, const QString &filter)
{
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::SaveFile, title, folder, filter, {}, {}});
        return takeNext(d.fileNames).value_or(QString());
    }
    return askForFile(title, folder, qtFilter(filter), QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

std::optional<qint32> colour(qint32 initial)
{
    Double &d = testDouble();
    if (d.installed) {
        // The initial colour is recorded as its decimal text.
        d.asked.append({Kind::Colour, {}, {}, {}, {}, QString::number(initial)});
        return takeNext(d.colours);
    }
    const QColor chosen = QColorDialog::getColor(::Colour::toQColor(initial), owner());
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return ::Colour::fromQColor(chosen);
}

std::optional<QFont> font(const QFont &initial)
{
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::Font, {}, {}, {}, {}, initial.toString()});
        return takeNext(d.fonts);
    }
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner());
    if (!ok)
        return std::nullopt;
    return chosen;
}

QString browseFolder(const QString &title, const QString &folder)
{
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::Folder, title, folder, {}, {}, {}});
        return takeNext(d.folders).value_or(QString());
    }
    return askForFile(title, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // The caption falls back to the program's title, both in the record and on screen.
    const QString caption = title.isEmpty() ? MsgBox::programTitle() : title;
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::Input, caption, {}, {}, prompt, defaultText});
        return takeNext(d.inputs).value_or(QString());
    }
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancelled box gives the same empty string as an empty answer.
    return ok ? text : QString();
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
    // Removing the double clears it too, so no answer or record outlives a test.
    d = Double{};
    d.installed = installed;
}

void setNextFileName(const QString &path)
{
    testDouble().fileNames.enqueue(path);
}

void setNextColour(qint32 colour)
{
    testDouble().colours.enqueue(colour);
}

void setNextFont(const QFont &font)
{
    testDouble().fonts.enqueue(font);
}

void setNextFolder(const QString &folder)
{
    testDouble().folders.enqueue(folder);
}

void setNextInput(const QString &text)
{
    testDouble().inputs.enqueue(text);
}

const QList<Asked> &asked()
{
    return testDouble().asked;
}

} // namespace CommonDialog
