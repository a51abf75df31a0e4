/*
 * Tests the selection rules that ListBox and ComboBox share through one typed fixture, then
 * ListBox bulk filling, long-text drawing, the copy key and mouse clicks, and a ComboBox keyboard
 * choice. ClickLog records ListIndex at each Click, so a test checks both how many Clicks ran and
 * what a handler would have read as selected. The fixture's fill gives item data counting up from
 * 100. Across the tests, Click runs on a change of selection by code, mouse or key, and not on
 * deselecting, removing, clearing or bulk filling.
 */
#include "ui/ComboBox.h"
#include "ui/ListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the Click runs and what the handler saw as selected when it ran.
template <typename Box> struct ClickLog
{
    // The lambda holds the box by reference, so the box must outlive any Click this log can still
    // receive.
    explicit ClickLog(Box &box)
    {
        QObject::connect(&box, &Box::Click, [this, &box] { seen.append(box.ListIndex()); });
    }
    QList<int> seen;
};

template <typename Box> class ListSelectionTest : public ::testing::Test
{
  protected:
    void fill(std::initializer_list<const char *> texts)
    {
        // Item data follows row order, so fill({"Ana", "Mário"}) stores 100 and 101.
        qint64 data = 100;
        for (const char *text : texts)
            box.AddItem(QString::fromUtf8(text), data++);
    }

    Box box;
    // Members initialise in declaration order, so box exists before the log connects to it.
    ClickLog<Box> clicks{box};
};

using BoxTypes = ::testing::Types<ListBox, ComboBox>;
// Each TYPED_TEST below runs twice, once with ListBox and once with ComboBox.
TYPED_TEST_SUITE(ListSelectionTest, BoxTypes);

TYPED_TEST(ListSelectionTest, AddingKeepsTextsAndItemDataAndSelectsNothing)
{
    // 5000000000 is above the 32-bit limit of 2147483647, so ItemData must keep 64 bits to read it
    // back.
    this->box.AddItem("Ana", 5000000000LL); // item data wider than 32 bits
    this->box.AddItem("Mário");             // no item data: 0
    this->box.AddItem("", -7);

    EXPECT_EQ(this->box.ListCount(), 3);
    EXPECT_EQ(this->box.List(1), QString::fromUtf8("Mário"));
    EXPECT_EQ(this->box.ItemData(0), 5000000000LL);
    EXPECT_EQ(this->box.ItemData(1), 0);
    EXPECT_EQ(this->box.ItemData(2), -7);
    // Row 3 is past the last row; the checks expect ItemData to give 0 there and List(-1) to give
    // an empty text.
    EXPECT_EQ(this->box.ItemData(3), 0);
    EXPECT_TRUE(this->box.List(-1).isEmpty());
    EXPECT_EQ(this->box.ListIndex(), -1);
    EXPECT_TRUE(this->clicks.seen.isEmpty());
}

TYPED_TEST(ListSelectionTest, SelectingFromCodeRunsClickOnceWithTheNewRowSelected)
{
    this->fill({"Ana", "Mário", "Marta"});

    EXPECT_TRUE(this->box.setListIndex(0));
    EXPECT_TRUE(this->box.setListIndex(0)); // the row already selected: no event
    EXPECT_TRUE(this->box.setListIndex(2));
    EXPECT_EQ(this->clicks.seen, (QList<int>{0, 2}));

    EXPECT_TRUE(this->box.setListIndex(-1)); // deselecting runs nothing
    EXPECT_EQ(this->box.ListIndex(), -1);
    EXPECT_TRUE(this->box.setListIndex(2)); // the same row again after a deselect is a change
    EXPECT_EQ(this->clicks.seen, (QList<int>{0, 2, 2}));
}

TYPED_TEST(ListSelectionTest, RowOutsideTheListIsRefusedAndChangesNothing)
{
    this->fill({"Ana", "Mário"});
    this->box.setListIndex(1);

    // With two rows, 2 equals ListCount and is out of range; the refusal returns false and leaves
    // row 1 selected with no new Click.
    EXPECT_FALSE(this->box.setListIndex(2));
    EXPECT_FALSE(this->box.setListIndex(-2));
    EXPECT_EQ(this->box.ListIndex(), 1);
    EXPECT_EQ(this->clicks.seen, (QList<int>{1}));
}

TYPED_TEST(ListSelectionTest, ClearingAndRemovingRunNothing)
{
    this->fill({"Ana", "Mário", "Marta"});
    this->box.setListIndex(2);
    this->clicks.seen.clear();

    this->box.RemoveItem(0); // a row above the selection: the selection moves with its row
    EXPECT_EQ(this->box.ListIndex(), 1);
    EXPECT_EQ(this->box.List(this->box.ListIndex()), "Marta");

    this->box.RemoveItem(1); // the selected row: nothing is selected afterwards
    EXPECT_EQ(this->box.ListIndex(), -1);
    EXPECT_EQ(this->box.ListCount(), 1);
    EXPECT_EQ(this->box.List(0), "Mário");

    this->box.setListIndex(0);
    this->clicks.seen.clear();
    this->box.Clear();
    EXPECT_EQ(this->box.ListCount(), 0);
    EXPECT_EQ(this->box.ListIndex(), -1);
    this->box.AddItem("Rui");
    EXPECT_EQ(this->box.ListIndex(), -1);
    EXPECT_TRUE(this->clicks.seen.isEmpty());
}

// setItems takes texts as UTF-8 bytes, so each QString is encoded before the fill.
ListTexts textsOf(const QStringList &list)
{
    ListTexts texts;
    for (const QString &text : list)
        texts.append(text.toUtf8());
    return texts;
}

TEST(ListBoxTest, BulkFillReplacesRowsAndSelectionWithoutClick)
{
    ListBox box;
    ClickLog<ListBox> clicks(box);
    box.AddItem("old", 1);
    box.setListIndex(0);
    clicks.seen.clear();

    // Item data pairs with texts by position, so Mário gets 20; the earlier selection of "old" is
    // dropped with its row.
    box.setItems(textsOf({"Ana", "Mário", "Marta"}), {10, 20, 30});

    EXPECT_EQ(box.ListCount(), 3);
    EXPECT_EQ(box.List(2), "Marta");
    EXPECT_EQ(box.ItemData(1), 20);
    EXPECT_EQ(box.ListIndex(), -1);
    EXPECT_TRUE(clicks.seen.isEmpty());
    // A bulk fill leaves the view with uniform item sizes switched on.
    EXPECT_TRUE(box.uniformItemSizes());
}

// The rows' memory handed over by takeItems() comes back empty, and a
// shorter fill into it shows only its own rows.
TEST(ListBoxTest, TakenItemsComeBackEmptyAndRefillWithoutTheOldRows)
{
    ListBox box;
    box.setItems(textsOf({"Ana", "Mário", "Marta"}), {10, 20, 30});
    box.setListIndex(1);
    ClickLog<ListBox> clicks(box);

    ListTexts texts;
    QVector<qint64> ids;
    // takeItems moves the rows out into the two buffers, which the checks below expect to come
    // back empty.
    box.takeItems(texts, ids);
    EXPECT_EQ(box.ListCount(), 0);
    EXPECT_EQ(box.ListIndex(), -1);
    EXPECT_EQ(texts.size(), 0);
    EXPECT_TRUE(ids.isEmpty());

    // Refilling the reused buffers with a single row must show that row only, both through List
    // and through the model the view draws from.
    texts.append(QByteArrayView("Zé"));
    ids.append(40);
    box.setItems(std::move(texts), std::move(ids));
    EXPECT_EQ(box.ListCount(), 1);
    EXPECT_EQ(box.List(0), QString::fromUtf8("Zé"));
    EXPECT_EQ(box.model()->index(0, 0).data().toString(), QString::fromUtf8("Zé"));
    EXPECT_EQ(box.ItemData(0), 40);
    EXPECT_TRUE(clicks.seen.isEmpty());
}

// A long text is kept whole and drawn from a prefix cut at a character
// boundary, wherever the bound falls inside a character of two or four bytes.
TEST(ListBoxTest, ALongRowIsDrawnFromAWholeCharacterPrefixAndReadWhole)
{
    // The leading x's shift where the byte bound falls: é takes two UTF-8 bytes and the emoji
    // four, so these leads put the cut at different offsets inside a character.
    for (const int lead : {0, 1, 2, 3, 5}) {
        const QString text = QString(lead, u'x') + QString::fromUtf8("é😀").repeated(100000);
        ListBox box;
        box.AddItem(text, 7);
        const QString drawn = box.model()->index(0, 0).data().toString();
        EXPECT_EQ(box.List(0), text) << lead;
        EXPECT_TRUE(text.startsWith(drawn)) << lead;
        // A trailing high surrogate would mean the emoji, stored as two UTF-16 units, was split in
        // half.
        EXPECT_FALSE(drawn.back().isHighSurrogate()) << lead;
        EXPECT_FALSE(drawn.contains(QChar::ReplacementCharacter)) << lead;
        EXPECT_GT(drawn.size(), 300) << lead;
        EXPECT_LE(drawn.toUtf8().size(), 1200) << lead;
    }
}

// The copy key gives the row's text as stored, not the prefix the row draws.
TEST(ListBoxTest, TheCopyKeyCopiesTheWholeTextOfTheSelectedRow)
{
    const QString name = QStringLiteral("Ana\nMaria ") + QString(2000, u'x'); // more than a row draws
    ListBox box;
    box.AddItem(QStringLiteral("Bruno"), 1);
    box.AddItem(name, 2);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With no row selected the copy key must leave the clipboard as it was.
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier); // no row selected
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    box.setListIndex(1);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), name);
    box.setListIndex(0);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bruno"));
}

TEST(ListBoxTest, UserClickOnARowRunsClickOnce)
{
    ListBox box;
    box.setItems(textsOf({"Ana", "Mário", "Marta"}), {10, 20, 30});
    box.resize(200, 200);
    box.show();
    ClickLog<ListBox> clicks(box);

    // Press and release go to the viewport at the row's centre in viewport coordinates, since the
    // item view takes its mouse input there.
    auto click = [&box](int row) {
        const QPoint at = box.visualRect(box.model()->index(row, 0)).center();
        const QPointF global = box.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &press);
        QApplication::sendEvent(box.viewport(), &release);
    };
    click(1);
    click(2);

    EXPECT_EQ(clicks.seen, (QList<int>{1, 2}));
    // The last click chose row 2, Marta, whose item data is 30.
    EXPECT_EQ(box.ItemData(box.ListIndex()), 30);
}

TEST(ComboBoxTest, UserChoiceByKeyboardRunsClickOnce)
{
    ComboBox box;
    box.AddItem("Todos", 0);
    box.AddItem("Família", 4);
    box.setListIndex(0);
    ClickLog<ComboBox> clicks(box);

    // Down on the closed combo moves the selection from row 0 to row 1, Família, whose item data
    // is 4.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&box, &down);

    EXPECT_EQ(clicks.seen, (QList<int>{1}));
    EXPECT_EQ(box.ItemData(box.ListIndex()), 4);
}

} // namespace
