#include "ui/BoundedLineEdit.h"

#include "ui/TextBounds.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

void BoundedLineEdit::setValue(const QString &stored)
{
    m_value = stored;
    setText(boundedLine(stored));
    m_shown = text(); // the length limit may have cut it further
    setCursorPosition(0);
}

QString BoundedLineEdit::value() const
{
    return showsValue() ? m_value : text();
}

QString BoundedLineEdit::selectedValue() const
{
    if (!hasSelectedText() || !showsValue())
        return selectedText();
    // The drawn prefix holds the value's characters at their own places (a
    // line break is drawn as one blank), so the selection maps straight onto it.
    const qsizetype start = selectionStart();
    const qsizetype length = selectionLength();
    return start + length >= m_shown.size() ? m_value.sliced(start) : m_value.sliced(start, length);
}

void BoundedLineEdit::copyValue(QClipboard::Mode mode) const
{
    if (hasSelectedText() && echoMode() == Normal)
        QGuiApplication::clipboard()->setText(selectedValue(), mode);
}

void BoundedLineEdit::cutValue()
{
    if (isReadOnly() || !hasSelectedText() || echoMode() != Normal)
        return;
    copyValue();
    del();
}

void BoundedLineEdit::offerSelection() const
{
    if (QGuiApplication::clipboard()->supportsSelection() && showsValue())
        copyValue(QClipboard::Selection);
}

void BoundedLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyValue();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutValue();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    offerSelection(); // after the box has offered its own text
}

void BoundedLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    offerSelection();
}

void BoundedLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's copy and cut act on the stored value as the keys do. The
    // line edit's menu names them only by their captions, which it
    // translates as it does here.
    const auto is = [](const QAction *action, const char *caption) {
        return action->text().section(u'\t', 0, 0) == QLineEdit::tr(caption);
    };
    for (QAction *action : menu->actions()) {
        if (is(action, "&Copy")) {
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this] { copyValue(); });
        } else if (is(action, "Cu&t")) {
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, &BoundedLineEdit::cutValue);
        }
    }
    menu->popup(event->globalPos());
}
