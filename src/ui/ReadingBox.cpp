#include "ui/ReadingBox.h"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A paragraph that goes on with the line of the paragraph before it.
constexpr int kContinued = 1;
// How far back from a cut a word end is looked for.
constexpr int kWordEndReach = 256;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

} // namespace

ReadingBox::ReadingBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    document()->setUndoRedoEnabled(false); // nothing to undo, and no copy of every text set
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_edited = !m_setting; });
}

void ReadingBox::setText(const QString &text)
{
    const QScopedValueRollback setting(m_setting, true);
    m_cut = false;
    m_edited = false;
    m_value = text;
    m_held = text.size();
    if (text.size() <= kLongestParagraph) {
        setPlainText(text); // no line can be too long
        return;
    }
    QStringView all(text);
    const bool shortened = all.size() > kLongestText;
    if (shortened) {
        all = all.first(all[kLongestText - 1].isHighSurrogate() ? kLongestText - 1 : kLongestText);
        m_held = all.size();
    }
    clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    qsizetype piece = 0; // the start of what is not in the box yet
    qsizetype line = 0;  // the start of the line or of its last paragraph
    for (qsizetype at = 0; at < all.size(); ++at) {
        if (isLineEnd(all[at])) {
            line = at + 1;
            continue;
        }
        if (at - line < kLongestParagraph)
            continue;
        qsizetype cut = at;
        for (qsizetype end = at; end > at - kWordEndReach; --end) {
            if (all[end - 1].isSpace()) {
                cut = end;
                break;
            }
        }
        if (all[cut - 1].isHighSurrogate()) // never between the halves of one character
            --cut;
        cursor.insertText(all.sliced(piece, cut - piece).toString());
        cursor.insertBlock();
        cursor.block().setUserState(kContinued);
        piece = line = cut;
        m_cut = true;
    }
    cursor.insertText(all.sliced(piece).toString());
    if (shortened)
        cursor.insertText(QString(u'\u2026'));
    cursor.endEditBlock();
    // Setting the text is not an edit: nothing to undo, nothing modified.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

QString ReadingBox::joined(int from, int to) const
{
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        if (block.position() > from && block.userState() != kContinued)
            text.append(u'\n');
        if (end > start)
            text.append(QStringView(block.text()).sliced(start, end - start));
    }
    return text;
}

QString ReadingBox::text() const
{
    // Held lines joined again; the document's own plain text would also give
    // a no-break space as a blank.
    return m_edited ? joined(0, document()->characterCount() - 1) : m_value;
}

QMimeData *ReadingBox::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    const int end = document()->characterCount() - 1;
    QString text;
    if (m_edited) {
        text = joined(from, to);
    } else if (from == 0 && to == end) {
        text = m_value;
    } else if (m_held < m_value.size() && to == end) {
        // The ellipsis stands for the rest of the text.
        text = joined(from, end - 1) + m_value.sliced(m_held);
    } else {
        text = joined(from, to);
    }
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}
