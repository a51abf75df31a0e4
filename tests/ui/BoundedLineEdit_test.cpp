#include "ui/BoundedLineEdit.h"
#include "ui/TextBounds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A value far longer than the box draws, with a line break inside the drawn
// part and distinct characters everywhere, so any shift or cut shows.
QString longValue()
{
    QString value = QStringLiteral("line one\r\nline two ");
    for (int i = 0; value.size() < 3 * kBoundedLineLength; ++i)
        value += QString::number(i) + u' ';
    return value;
}

// The copy from the box through the menu it offers, as the user picks it.
void copyByMenu(BoundedLineEdit &box)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&box, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *copy = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Copy")))
            copy = action;
    }
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->close();
}

struct CopyDoor
{
    const char *name;
    std::function<void(BoundedLineEdit &)> copy;
};

class BoundedLineEditCopy : public ::testing::TestWithParam<CopyDoor>
{
  protected:
    void SetUp() override { QApplication::clipboard()->clear(); }
};

// Whichever way the user copies, a selection of the whole drawn prefix gives
// the whole stored value, and a part inside it gives that part of the value.
TEST_P(BoundedLineEditCopy, GivesTheStoredValueNotTheDrawnPrefix)
{
    const QString value = longValue();
    BoundedLineEdit box;
    box.setReadOnly(true);
    box.setValue(value);
    ASSERT_EQ(box.text(), boundedLine(value));

    box.selectAll();
    GetParam().copy(box);
    EXPECT_TRUE(QApplication::clipboard()->text() == value);

    box.setSelection(4, 12); // across the line break, drawn as a blank and copied as stored
    GetParam().copy(box);
    EXPECT_EQ(QApplication::clipboard()->text(), value.mid(4, 12));

    box.setSelection(10, int(box.text().size()) - 10); // to the end of what is drawn
    GetParam().copy(box);
    EXPECT_TRUE(QApplication::clipboard()->text() == value.mid(10));
}

INSTANTIATE_TEST_SUITE_P(Doors, BoundedLineEditCopy,
                         ::testing::Values(CopyDoor{"CopyKey",
                                                    [](BoundedLineEdit &box) {
                                                        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
                                                    }},
                                           CopyDoor{"CopyKeyOfInsert",
                                                    [](BoundedLineEdit &box) {
                                                        QTest::keyClick(&box, Qt::Key_Insert,
                                                                        Qt::ControlModifier);
                                                    }},
                                           CopyDoor{"ContextMenu", copyByMenu}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BoundedLineEdit, SelectAllByKeyThenCopyGivesTheWholeValue)
{
    const QString value = longValue();
    BoundedLineEdit box;
    box.setReadOnly(true);
    box.setValue(value);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == value);
}

// An editable box (the contact editor's) also cut at its length limit.
TEST(BoundedLineEdit, KeepsTheValueUntilEditedThenGivesTheText)
{
    const QString value = longValue();
    BoundedLineEdit box;
    box.setMaxLength(55);
    box.setValue(value);
    EXPECT_EQ(box.text(), boundedLine(value).left(55));
    EXPECT_EQ(box.cursorPosition(), 0);
    EXPECT_TRUE(box.value() == value);

    // Cutting all of it gives the whole value and leaves the box empty.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == value);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_TRUE(box.value().isEmpty());

    // Typed text is the value, and its copy is what was typed.
    box.setValue(value);
    box.end(false);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QStringLiteral("!"));
    EXPECT_EQ(box.value(), boundedLine(value).left(54) + u'!');
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), box.text());

    // A new value is kept again; a short one is drawn whole.
    box.setValue(QStringLiteral("short"));
    EXPECT_EQ(box.text(), QStringLiteral("short"));
    EXPECT_EQ(box.value(), QStringLiteral("short"));
    box.setValue(QString());
    EXPECT_TRUE(box.value().isEmpty());
}

TEST(BoundedLineEdit, CopyWithoutASelectionLeavesTheClipboardAlone)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    BoundedLineEdit box;
    box.setValue(longValue());
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

} // namespace
