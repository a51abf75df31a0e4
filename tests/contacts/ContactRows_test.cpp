#include "contacts/ContactRows.h"

#include <gtest/gtest.h>

namespace {

// Dense autonumbers and IDs far apart must answer alike.
TEST(ContactRows, FindsEveryListedContactAndNoOther)
{
    for (const QVector<qint64> &ids : {QVector<qint64>{7, 3, 5, 1}, QVector<qint64>{900000000, 3, 70000000000, 12}}) {
        ContactRows rows;
        rows.assign(ids);
        for (int row = 0; row < ids.size(); ++row)
            EXPECT_EQ(rows.row(ids[row]), row) << ids[row];
        EXPECT_EQ(rows.row(2), -1);
        EXPECT_EQ(rows.row(0), -1);
        EXPECT_EQ(rows.row(-1), -1);
        EXPECT_EQ(rows.row(1000000000000), -1);
        rows.clear();
        EXPECT_EQ(rows.row(ids[0]), -1);
    }
}

// A list assigned after a larger one reuses its memory: none of the larger
// list's contacts may still be found, whichever way the smaller list is kept.
TEST(ContactRows, ASmallerListAfterALargerOneFindsOnlyItsOwnContacts)
{
    QVector<qint64> book;
    for (qint64 id = 1; id <= 20000; ++id)
        book.append(id);
    for (const QVector<qint64> &group : {QVector<qint64>{19000, 5, 300}, QVector<qint64>{900000000, 7}}) {
        ContactRows rows;
        rows.assign(book);
        rows.assign(group);
        for (int row = 0; row < group.size(); ++row)
            EXPECT_EQ(rows.row(group[row]), row) << group[row];
        for (const qint64 id : {qint64(1), qint64(6), qint64(301), qint64(18999), qint64(20000)})
            EXPECT_EQ(rows.row(id), -1) << id;
    }
}

} // namespace
