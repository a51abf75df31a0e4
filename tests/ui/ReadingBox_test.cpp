#include "ui/ReadingBox.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Words of two to eleven letters, as many as fit in 'length' characters.
QString words(int length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        text.append(QString(2 + i % 10, QChar(u'a' + i % 26)));
        text.append(u' ');
    }
    text.truncate(length);
    return text;
}

QStringList paragraphs(const ReadingBox &box)
{
    QStringList held;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        held.append(block.text());
    return held;
}

QString copiedAll(ReadingBox &box)
{
    box.selectAll();
    box.copy();
    return QApplication::clipboard()->text();
}

TEST(ReadingBox, HoldsTextsWithoutOverlongLinesAsTheyAre)
{
    const QString longestLine(ReadingBox::kLongestParagraph, u'x');
    for (const QString &text :
         {QString(), QStringLiteral("one line"), QStringLiteral("Rua Direita 1\n\nLisboa\n"), longestLine,
          longestLine + u'\n' + longestLine}) {
        ReadingBox box;
        box.setText(text);
        EXPECT_EQ(paragraphs(box), text.split(u'\n'));
        EXPECT_EQ(box.text(), text);
    }
}

TEST(ReadingBox, CutsALongLineWhereWordsEndAndGivesItBackWhole)
{
    const QString text = QStringLiteral("first line\n") + words(20000) + QStringLiteral("\nlast line");
    ReadingBox box;
    box.setText(text);

    const QStringList held = paragraphs(box);
    EXPECT_GE(held.size(), 7); // five of the long line
    EXPECT_EQ(held.first(), "first line");
    EXPECT_EQ(held.last(), "last line");
    for (qsizetype i = 1; i + 2 < held.size(); ++i) {
        EXPECT_LE(held[i].size(), ReadingBox::kLongestParagraph);
        EXPECT_TRUE(held[i].endsWith(u' ')) << "paragraph " << i << " ends inside a word";
    }
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(copiedAll(box), text);
}

TEST(ReadingBox, CutsAnUnbrokenLineAnywhereButInsideACharacter)
{
    // Characters outside the basic plane take two places, so some cut falls between the halves.
    QString text;
    while (text.size() < 3 * ReadingBox::kLongestParagraph)
        text.append(QStringLiteral("a\U0001F600"));
    ReadingBox box;
    box.setText(text);

    const QStringList held = paragraphs(box);
    EXPECT_GE(held.size(), 3);
    for (const QString &paragraph : held) {
        EXPECT_LE(paragraph.size(), ReadingBox::kLongestParagraph);
        EXPECT_FALSE(paragraph.front().isLowSurrogate());
        EXPECT_FALSE(paragraph.back().isHighSurrogate());
    }
    EXPECT_EQ(copiedAll(box), text);
}

// The box holds the start and an ellipsis; what it gives back is the text.
TEST(ReadingBox, HoldsTheStartOfAVeryLongTextAndGivesItBackWhole)
{
    const QString text = words(10 * ReadingBox::kLongestText);
    ReadingBox box;
    box.setText(text);
    // One line, held as paragraphs that are its pieces.
    EXPECT_EQ(paragraphs(box).join(QString()), text.first(ReadingBox::kLongestText) + QChar(0x2026));

    EXPECT_TRUE(box.text() == text);
    EXPECT_TRUE(copiedAll(box) == text);

    // A part reaching the ellipsis goes on to the end; a part before it is that part.
    QTextCursor cursor = box.textCursor();
    const int ellipsis = box.document()->characterCount() - 2;
    cursor.setPosition(ellipsis - 10);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    box.copy();
    EXPECT_TRUE(QApplication::clipboard()->text() == text.mid(ReadingBox::kLongestText - 10));
    cursor.setPosition(100);
    cursor.setPosition(200, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(100, 100));

    // A shorter text afterwards is held whole again; a box cleared gives nothing.
    box.setText(QStringLiteral("short"));
    EXPECT_EQ(copiedAll(box), "short");
    box.clear();
    EXPECT_TRUE(box.text().isEmpty());
}

// Line ends and no-break spaces come back as they were set, until the box is edited.
TEST(ReadingBox, GivesTheTextAsSetUntilEdited)
{
    const QString text = QStringLiteral("Prix\u00a0: 10\r\nRua\u2028Lisboa");
    ReadingBox box;
    box.setText(text);
    QFont bold = box.font();
    bold.setBold(true);
    box.setFont(bold); // restyled, not edited
    box.resize(40, 40);
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(copiedAll(box), text);

    box.setReadOnly(false);
    box.moveCursor(QTextCursor::End);
    box.insertPlainText(QStringLiteral("!"));
    EXPECT_EQ(box.text(), QStringLiteral("Prix\u00a0: 10\nRua\u2028Lisboa!"));
}

} // namespace
