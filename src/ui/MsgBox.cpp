#include "ui/MsgBox.h"
#include "ui/MsgBoxLayouts.h"

#include "platform/TerminationSignals.h"
#include "shell/core/Texts.h"
#include "ui/TextBounds.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QScreen>

#include <algorithm>
#include <functional>

namespace MsgBox {

namespace {

struct Double
{
    bool installed = false;
    QQueue<Result> answers;
    QQueue<int> choices;
    QList<Shown> shown;
};

Double &testDouble()
{
    static Double d;
    return d;
}

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case OK:
        return QMessageBox::Ok;
    case OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(Result result)
{
    switch (result) {
    case Ok:
        return QMessageBox::Ok;
    case Cancel:
        return QMessageBox::Cancel;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    case Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case NoIcon:
        return QMessageBox::NoIcon;
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// What Esc, or closing the box, answers.
Result escapeAnswer(Buttons buttons)
{
    return buttons == YesNo ? No : (buttons == OK ? Ok : Cancel);
}

Result resultOf(int clicked, Buttons buttons)
{
    switch (clicked) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Cancel:
        return Cancel;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Retry:
        return Retry;
    }
    // The box was closed some other way (window manager).
    return escapeAnswer(buttons);
}

constexpr QChar kEllipsis(0x2026);

Layouts g_lastBox;

// A box that fits its screen: as it is shown (when it knows its screen and
// sizes itself for its text and title) a title or text still too large for
// the screen is cut to half until the box fits, before the box is placed.
class ScreenBox : public QMessageBox
{
  public:
    ScreenBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons, QWidget *parent)
        : QMessageBox(icon, title, text, buttons, parent), m_title(title), m_text(text)
    {
        g_lastBox = {};
    }

  protected:
    void showEvent(QShowEvent *event) override
    {
        fitTheScreen(event);
        keepTheWindowAskedAboutInSight();
    }

  private:
    void fitTheScreen(QShowEvent *event)
    {
        layOut(event);
        // The box wraps its text at blanks and grows no wider than its
        // greatest width: a longer word would be clipped at its edge.
        const QString fitted = wordsFitted(m_text);
        if (fitted != m_text) {
            m_text = fitted;
            setText(m_text);
            layOut(event);
        }
        const QSize room = screen()->availableGeometry().size();
        qsizetype title = m_title.size();
        qsizetype text = m_text.size();
        for (;;) {
            const QSize box = frameGeometry().size().expandedTo(size());
            const bool wide = box.width() > room.width();
            if (!wide && box.height() <= room.height())
                return;
            // A title is drawn on one line: it widens the box, never heightens it.
            if (wide && title > 1) {
                title /= 2;
                setWindowTitle(textPrefix(m_title, title) + kEllipsis);
            } else if (text > 1) {
                text /= 2;
                setText(textPrefix(m_text, text) + kEllipsis);
            } else {
                return;
            }
            layOut(event); // sized and placed again
        }
    }

    // A box is centred over the window it asks about; a window smaller than
    // the box (a memo) would be hidden by it, and the user could not see
    // which one is meant. The box then stands beside it: below, else above.
    void keepTheWindowAskedAboutInSight()
    {
        const QWidget *about = parentWidget() ? parentWidget()->window() : nullptr;
        if (!about || !about->isVisible())
            return;
        const QRect window = about->frameGeometry();
        const QRect box(pos(), frameGeometry().size().expandedTo(size()));
        if (!box.intersects(window) ||
            qint64(window.width()) * window.height() >= qint64(box.width()) * box.height())
            return;
        // Before the box is mapped its frame is not known, and a window manager
        // may put the frame's top where the box asked for its own: room for a
        // title bar on either side.
        const int frame = box.height() == height() ? 2 * fontMetrics().height() : 0;
        const QRect room = about->screen()->availableGeometry();
        const int left = std::clamp(window.center().x() - box.width() / 2, room.left(),
                                    std::max(room.left(), room.right() + 1 - box.width()));
        if (window.bottom() + 1 + box.height() + 2 * frame <= room.bottom() + 1)
            move(left, window.bottom() + 1 + frame);
        else if (window.top() - box.height() - frame >= room.top())
            move(left, window.top() - box.height() - frame);
    }

    void layOut(QShowEvent *event)
    {
        QMessageBox::showEvent(event);
        ++g_lastBox.passes;
        g_lastBox.largest = std::max(g_lastBox.largest, text().size() + windowTitle().size());
    }

    // The text with each word wider than the room the box leaves its label
    // (from the label's left edge to the box's right margin) cut with an
    // ellipsis to fit.
    QString wordsFitted(const QString &text) const
    {
        const QLabel *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return text;
        const int right = layout() ? layout()->contentsMargins().right() : 0;
        const int room = width() - label->mapTo(this, QPoint(0, 0)).x() - right - 2 * label->margin();
        if (room <= 0)
            return text;
        const QFontMetrics metrics(label->font());
        QString fitted;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            const QString word = text.sliced(start, end - start);
            fitted += metrics.horizontalAdvance(word) > room ? metrics.elidedText(word, Qt::ElideRight, room)
                                                             : word;
            while (end < text.size() && text[end].isSpace())
                fitted += text[end++];
            start = end;
        }
        return fitted;
    }

    QString m_title;
    QString m_text;
};

} // namespace

QString boundedMessage(const QString &text)
{
    QString shown;
    qsizetype start = 0;
    for (int line = 0; line < MessageLines; ++line) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        const qsizetype length = end - start;
        if (length > MessageLineLength)
            shown += textPrefix(text.sliced(start, MessageLineLength + 1), MessageLineLength) + kEllipsis;
        else
            shown += QStringView(text).sliced(start, length);
        if (last)
            return shown;
        shown += u'\n';
        start = end + 1;
    }
    if (start < text.size())
        shown += kEllipsis;
    return shown;
}

QString boundedTitle(const QString &title)
{
    return title.size() > kBoundedLineLength ? boundedLine(title) + kEllipsis : boundedLine(title);
}

QString programTitle()
{
    return QStringLiteral("Zembra 5.1");
}

QString bounded(const QString &value)
{
    if (value.size() <= BoundedLength)
        return value;
    return boundedLine(value, BoundedLength) + QChar(0x2026);
}

QString boundedList(const QStringList &values, const QString &prefix)
{
    QString lines;
    for (qsizetype i = 0; i < values.size() && i < BoundedItems; ++i)
        lines += prefix + bounded(values[i]) + QStringLiteral("\r\n");
    if (values.size() > BoundedItems)
        lines += prefix + QChar(0x2026) + QStringLiteral(" (+%1)\r\n").arg(values.size() - BoundedItems);
    return lines;
}

Result defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case OK:
    case OKCancel:
        return Ok;
    case YesNo:
    case YesNoCancel:
        return Yes;
    case RetryCancel:
        return Retry;
    }
    return Ok;
}

namespace {

// Text and title as every box gives them: bounded here, so no caller can
// forget (a box lays its whole text out before it shows).
struct Bounded
{
    QString caption;
    QString text;
};

// No box is ever empty: a caller with nothing to say (a failure that lost
// its words) still tells the user that a step was not done.
QString sayable(const QString &text)
{
    if (!text.trimmed().isEmpty())
        return text;
    qWarning("A message box was given no text to show");
    const QString unsaid = textOrEmpty(2810);
    return unsaid.isEmpty() ? QStringLiteral("This step could not be completed, and its cause is not known.")
                            : unsaid;
}

Bounded boundedBox(const QString &text, const QString &title)
{
    return {boundedTitle(title.isEmpty() ? programTitle() : title), boundedMessage(sayable(text))};
}

// Shows the box modally over the active window, its buttons set by 'prepare',
// and returns what exec() returns.
int runBox(Icon icon, const Bounded &bounded, QMessageBox::StandardButtons buttons,
           const std::function<void(QMessageBox &)> &prepare)
{
    // Texts join their lines with CR LF; a lone CR would show as a stray glyph.
    ScreenBox box(messageIcon(icon), bounded.caption,
                  QString(bounded.text).replace(QLatin1String("\r\n"), QLatin1String("\n")), buttons,
                  QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    prepare(box);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

} // namespace

Result show(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    const Bounded bounded = boundedBox(text, title);
    Double &d = testDouble();
    if (d.installed) {
        const Result answer = d.answers.isEmpty() ? defaultAnswer(buttons) : d.answers.dequeue();
        d.shown.append({bounded.text, buttons, icon, bounded.caption, answer});
        return answer;
    }
    // Asked to end, the program shows nothing more: what went wrong meanwhile
    // is the stop of the work it was doing, and the answer is the one that
    // starts nothing.
    if (TerminationSignals::requested())
        return escapeAnswer(buttons);
    return resultOf(
        runBox(icon, bounded, standardButtons(buttons),
               [&](QMessageBox &box) { box.setDefaultButton(standardButton(defaultAnswer(buttons))); }),
        buttons);
}

int choose(const QString &text, const QStringList &buttons, int escape, Icon icon, const QString &title)
{
    const Bounded bounded = boundedBox(text, title);
    Double &d = testDouble();
    if (d.installed) {
        const int choice = d.choices.isEmpty() ? 0 : d.choices.dequeue();
        d.shown.append({bounded.text, OK, icon, bounded.caption, Ok, buttons, choice});
        return choice;
    }
    if (TerminationSignals::requested() || buttons.isEmpty())
        return escape;
    QList<QAbstractButton *> added;
    QAbstractButton *clicked = nullptr;
    runBox(icon, bounded, QMessageBox::NoButton, [&](QMessageBox &box) {
        for (const QString &button : buttons)
            added << box.addButton(button, QMessageBox::ActionRole);
        box.setDefaultButton(qobject_cast<QPushButton *>(added.first()));
        if (escape >= 0 && escape < added.size())
            box.setEscapeButton(added[escape]);
        // Read as the box closes: it is gone when runBox returns.
        QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                         [&clicked](QAbstractButton *button) { clicked = button; });
    });
    const qsizetype chosen = added.indexOf(clicked);
    return chosen >= 0 ? int(chosen) : escape;
}

Layouts lastBoxLayouts()
{
    return g_lastBox;
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
    d.installed = installed;
    d.answers.clear();
    d.choices.clear();
    d.shown.clear();
}

void setNextAnswer(Result answer)
{
    testDouble().answers.enqueue(answer);
}

void setNextChoice(int index)
{
    testDouble().choices.enqueue(index);
}

const QList<Shown> &shown()
{
    return testDouble().shown;
}

} // namespace MsgBox
