/*
 * Tests Recordset over result sets fetched through a Connection opened on the fixture's database.
 * The row cursor moves with MoveNext and MoveFirst, and eof and bof mark the ends. Fields are
 * looked up by name without regard to letter case. DbError is thrown for a read past the end, an
 * unknown field, NULL read as text or id, or text that does not parse as a number or date. Copies
 * share the fetched rows, but each keeps its own cursor.
 */
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace {

class RecordsetTest : public ProgramFolderTest
{
  protected:
    // The connection is opened on each call, so every test reads a fresh result set from the
    // fixture's database.
    Recordset select(const QByteArray &sql)
    {
        m_db.open(databasePath());
        return m_db.statement(sql).fetchAll();
    }

    Connection m_db;
};

TEST_F(RecordsetTest, WalksRowsAndRefusesToReadPastTheEnd)
{
    Recordset rs = select("SELECT 7 AS ID, 'Ana' AS Nome UNION ALL SELECT 8, 'Rui' ORDER BY 1");
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.id("ID"), 7);
    EXPECT_EQ(rs.text("nome"), "Ana"); // field names ignore letter case
    rs.MoveNext();
    EXPECT_EQ(rs.text("Nome"), "Rui");
    rs.MoveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.text("Nome"), DbError);
    EXPECT_THROW(rs.MoveNext(), DbError);
    rs.MoveFirst();
    EXPECT_EQ(rs.text("Nome"), "Ana");
    EXPECT_THROW(rs.text("Apelido"), DbError);
}

TEST_F(RecordsetTest, EmptySetIsAtBothEnds)
{
    // The table has no rows in the fixture's database, yet fieldNames still lists the selected
    // columns.
    const Recordset rs = select("SELECT ID, Nome FROM TblLista");
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.fieldNames(), QStringList({"ID", "Nome"}));
    EXPECT_THROW(rs.id("ID"), DbError);
}

TEST_F(RecordsetTest, NullIsNoTextButAnEmptyValue)
{
    const Recordset rs =
        select("SELECT NULL AS Obs, '' AS Fax, '12' AS Grupo, 'x' AS Bad, '2024-02-29' AS Data, "
               "'09:05' AS Hora");
    // An empty string is not NULL: text throws only for the NULL column, and textOrEmpty turns
    // NULL into "".
    EXPECT_TRUE(rs.isNull("Obs"));
    EXPECT_THROW(rs.text("Obs"), DbError);
    EXPECT_EQ(rs.textOrEmpty("Obs"), "");
    EXPECT_EQ(rs.textOrEmpty("Grupo"), "12");
    EXPECT_THROW(rs.id("Obs"), DbError);
    EXPECT_FALSE(rs.value("Obs").isValid());
    EXPECT_FALSE(rs.isNull("Fax"));
    EXPECT_EQ(rs.text("Fax"), "");
    EXPECT_EQ(rs.id("Grupo"), 12);
    EXPECT_THROW(rs.id("Bad"), DbError);
    EXPECT_EQ(rs.date("Data"), QDate(2024, 2, 29));
    EXPECT_EQ(rs.time("Hora"), QTime(9, 5));
    EXPECT_THROW(rs.date("Bad"), DbError);
}

TEST_F(RecordsetTest, CopiesShareRowsButKeepTheirOwnPosition)
{
    Recordset first = select("SELECT 1 AS N UNION ALL SELECT 2 ORDER BY 1");
    Recordset second = first;
    second.MoveNext();
    EXPECT_EQ(first.id("N"), 1);
    EXPECT_EQ(second.id("N"), 2);
    // column gives N's index, 0 here, so row 0 is read even though this copy's cursor is on the
    // second row.
    EXPECT_EQ(second.id(0, second.column("N")), 1); // index access ignores the position
    EXPECT_EQ(second.text(1, 0), "2");
}

} // namespace
