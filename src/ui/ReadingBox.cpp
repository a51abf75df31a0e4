#include "ui/ReadingBox.h"

#include <QMimeData>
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
}

void ReadingBox::setText(const QString &text)
{
    m_cut = false;
    if (text.size() <= kLongestParagraph) {
        setPlainText(text); // no line can be too long
        return;
    }
    QStringView all(text);
    const bool shortened = all.size() > kLongestText;
    if (shortened)
        all = all.first(all[kLongestText - 1].isHighSurrogate() ? kLongestText - 1 : kLongestText);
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
    return m_cut ? joined(0, document()->characterCount() - 1) : toPlainText();
}

QMimeData *ReadingBox::createMimeDataFromSelection() const
{
    if (!m_cut)
        return QPlainTextEdit::createMimeDataFromSelection();
    const QTextCursor selection = textCursor();
    auto *data = new QMimeData;
    data->setText(joined(selection.selectionStart(), selection.selectionEnd()));
    return data;
}
