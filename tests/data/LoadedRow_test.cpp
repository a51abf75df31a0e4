#include "data/DE.h"
#include "data/LoadedRow.h"
#include "support/ProgramFolderFixture.h"
#include "support/TwoCopies.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Choice = LoadedRow::Choice;
using Outcome = LoadedRow::Outcome;

// One group loaded by this copy (name and owner, the columns written) while
// the other copy of the program changes it through its own connection.
class LoadedRowTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        DE::instance().run("cmdInserirGrupo", {QStringLiteral("Amigos"), QStringLiteral("0")});
        group = QString::number(DE::instance().cn.lastInsertId());
    }

    LoadedRow load() const
    {
        return LoadedRow("cmdVerGrupo", {group},
                         {QStringLiteral("NomeGrupo"), QStringLiteral("IdUtilizador")});
    }

    // In the other copy: the program's own group commands.
    void otherCopy(const std::function<void(DE &)> &change) const
    {
        OtherCopy other;
        change(DE::instance());
    }

    // Writes both columns as an editor does; counts the questions.
    Outcome write(LoadedRow &row, const QStringList &edited, const std::function<Choice(int asked)> &answer)
    {
        return row.write(
            edited,
            [&](const QStringList &values) {
                DE::instance().run("cmdRenameGroup", {values[0], group});
                DE::instance().run("cmdUpdateGrupoUser", {values[1], group});
            },
            [&] { return answer(++asked); });
    }

    // Name and owner as stored, read by the other copy; nothing when gone.
    std::optional<QStringList> stored() const
    {
        OtherCopy other;
        const Recordset rs = DE::instance().run("cmdVerGrupo", {group});
        if (rs.eof())
            return std::nullopt;
        return QStringList{rs.text(QStringLiteral("NomeGrupo")), rs.text(QStringLiteral("IdUtilizador"))};
    }

    QString group;
    int asked = 0;
};

struct Case
{
    const char *label;
    std::function<void(DE &, const QString &group)> otherChange; // none: the row stays as loaded
    Choice answer;
    Outcome outcome;
    std::optional<QStringList> stored; // name and owner afterwards
    int asked;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.label;
}

class LoadedRowCases : public LoadedRowTest, public ::testing::WithParamInterface<Case>
{
};

// This copy renames "Amigos" to "Colegas" and leaves the owner as loaded.
TEST_P(LoadedRowCases, WritesOnlyWhatTheUserChose)
{
    const Case &c = GetParam();
    LoadedRow row = load();
    ASSERT_TRUE(row.isLoaded());
    if (c.otherChange)
        otherCopy([&](DE &de) { c.otherChange(de, group); });

    const Outcome outcome = write(row, {QStringLiteral("Colegas"), row.text(QStringLiteral("IdUtilizador"))},
                                  [&](int) { return c.answer; });

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(asked, c.asked);
}

const auto rename = [](const char *name) {
    return [name](DE &de, const QString &group) { de.run("cmdRenameGroup", {QLatin1String(name), group}); };
};
const auto giveTo = [](const char *owner) {
    return [owner](DE &de, const QString &group) {
        de.run("cmdUpdateGrupoUser", {QLatin1String(owner), group});
    };
};

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedRowCases,
    ::testing::Values(Case{"Unchanged", {}, Choice::GoBack, Outcome::Written, QStringList{"Colegas", "0"}, 0},
                      // Written again as it was: nothing to ask about.
                      Case{"RewrittenAsLoaded", rename("Amigos"), Choice::GoBack, Outcome::Written,
                           QStringList{"Colegas", "0"}, 0},
                      // His change and the other copy's both stay.
                      Case{"OtherColumnKeepMine", giveTo("7"), Choice::KeepMine, Outcome::Written,
                           QStringList{"Colegas", "7"}, 1},
                      Case{"SameColumnKeepMine", rename("Trabalho"), Choice::KeepMine, Outcome::Written,
                           QStringList{"Colegas", "0"}, 1},
                      Case{"SameColumnKeepStored", rename("Trabalho"), Choice::KeepStored,
                           Outcome::KeptStored, QStringList{"Trabalho", "0"}, 1},
                      Case{"OtherColumnKeepStored", giveTo("7"), Choice::KeepStored, Outcome::KeptStored,
                           QStringList{"Amigos", "7"}, 1},
                      Case{"SameColumnGoBack", rename("Trabalho"), Choice::GoBack, Outcome::WentBack,
                           QStringList{"Trabalho", "0"}, 1},
                      Case{"Deleted", [](DE &de, const QString &group) { de.run("cmdDeleteGroup", {group}); },
                           Choice::KeepMine, Outcome::Gone, std::nullopt, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// Changed again while the user was deciding: he is asked again, and keeping
// his version then keeps the second change of the other copy too.
TEST_F(LoadedRowTest, ARowChangedAgainWhileAskingIsAskedAboutAgain)
{
    LoadedRow row = load();
    otherCopy([&](DE &de) { de.run("cmdRenameGroup", {QStringLiteral("Trabalho"), group}); });

    const Outcome outcome = write(row, {QStringLiteral("Colegas"), QStringLiteral("0")}, [&](int asked) {
        if (asked == 1)
            otherCopy([&](DE &de) { de.run("cmdUpdateGrupoUser", {QStringLiteral("7"), group}); });
        return Choice::KeepMine;
    });

    EXPECT_EQ(outcome, Outcome::Written);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stored(), (QStringList{"Colegas", "7"}));
}

// Going back keeps the row as loaded: the next OK asks again rather than
// writing over a change the user has not accepted.
TEST_F(LoadedRowTest, AfterGoingBackTheNextWriteAsksAgain)
{
    LoadedRow row = load();
    otherCopy([&](DE &de) { de.run("cmdUpdateGrupoUser", {QStringLiteral("7"), group}); });
    ASSERT_EQ(
        write(row, {QStringLiteral("Colegas"), QStringLiteral("0")}, [](int) { return Choice::GoBack; }),
        Outcome::WentBack);

    EXPECT_EQ(
        write(row, {QStringLiteral("Colegas"), QStringLiteral("0")}, [](int) { return Choice::KeepMine; }),
        Outcome::Written);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stored(), (QStringList{"Colegas", "7"}));
}

// The read and the write are one transaction that holds the book's write
// lock: the other copy cannot write between them, and a store that fails
// leaves nothing of its first statements.
TEST_F(LoadedRowTest, TheCheckAndTheWriteAreOneTransaction)
{
    LoadedRow row = load();
    bool otherCouldWrite = true;
    EXPECT_THROW(row.write(
                     {QStringLiteral("Colegas"), QStringLiteral("0")},
                     [&](const QStringList &values) {
                         DE::instance().run("cmdRenameGroup", {values[0], group});
                         OtherCopy other;
                         Connection::LockWait quick{0, {}};
                         const Connection::LockWait before = DE::instance().cn.setLockWait(quick);
                         try {
                             DE::instance().run("cmdUpdateGrupoUser", {QStringLiteral("7"), group});
                         } catch (const DbError &) {
                             otherCouldWrite = false;
                         }
                         DE::instance().cn.setLockWait(before);
                         throw DbError(QStringLiteral("the disk is full"));
                     },
                     [] { return Choice::KeepMine; }),
                 DbError);
    EXPECT_FALSE(otherCouldWrite);
    EXPECT_EQ(stored(), (QStringList{"Amigos", "0"}));
}

} // namespace
