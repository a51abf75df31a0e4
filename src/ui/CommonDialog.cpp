#include "ui/CommonDialog.h"

#include "ui/Colour.h"
#include "ui/MsgBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QQueue>
#include <QRegularExpression>

namespace CommonDialog {

namespace {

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
    return QApplication::activeWindow();
}

} // namespace

QString qtFilter(const QString &filter)
{
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\(([^()]*)\\)$"));
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A description that already ends with its patterns ("Sounds (*.wav)")
        // loses them: the dialog shows the list it is given once.
        QString description = parts[i];
        const QRegularExpressionMatch shown = shownPatterns.match(description);
        const QStringList listed = shown.captured(1).split(separators, Qt::SkipEmptyParts);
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
        d.asked.append({Kind::OpenFile, title, folder, filter, {}, {}});
        return takeNext(d.fileNames).value_or(QString());
    }
    return QFileDialog::getOpenFileName(owner(), title, folder, qtFilter(filter));
}

QString saveFile(const QString &title, const QString &folder, const QString &filter)
{
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::SaveFile, title, folder, filter, {}, {}});
        return takeNext(d.fileNames).value_or(QString());
    }
    return QFileDialog::getSaveFileName(owner(), title, folder, qtFilter(filter));
}

std::optional<qint32> colour(qint32 initial)
{
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::Colour, {}, {}, {}, {}, QString::number(initial)});
        return takeNext(d.colours);
    }
    const QColor chosen = QColorDialog::getColor(::Colour::toQColor(initial), owner());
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
    return QFileDialog::getExistingDirectory(owner(), title, folder);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    const QString caption = title.isEmpty() ? MsgBox::programTitle() : title;
    Double &d = testDouble();
    if (d.installed) {
        d.asked.append({Kind::Input, caption, {}, {}, prompt, defaultText});
        return takeNext(d.inputs).value_or(QString());
    }
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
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
