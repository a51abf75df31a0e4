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

} // namespace
