/*
 * Checks what happens when a group or user open in an edit dialog here is changed meanwhile by
 * another copy of the program. Parameterised cases pair the other copy's change with this copy's
 * own edit and the answer given to the changed-meanwhile question. They then compare the stored
 * row and whether this copy's dialog stays open. Fixed tests cover an owner change that needs a
 * right, a change to another row that raises no question, the logged-in user kept as stored, and a
 * user deleted meanwhile.
 */
#include "admin/GroupsFixture.h"
#include "admin/UsersFixture.h"
#include "admin/frmEditGroup.h"
#include "admin/frmEditUser.h"
#include "support/TwoCopies.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Choice = LoadedRow::Choice;

// --- groups: Ana's group "Amigos" changed in the group dialogs of two copies ---

struct GroupCase
{
    const char *label;
    bool otherRenames; // else the other copy makes the group shared
    Choice choice;
    const char *name; // stored afterwards
    // -1 stands for Ana, whose id is known only once the fixture has run; the test swaps in the
    // fixture's ana there.
    qint64 owner;     // 0 shared, -1 Ana
    bool dialogStays;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const GroupCase &c, std::ostream *os)
{
    *os << c.label;
}

class GroupsInTwoCopies : public AnasBookTest
{
  protected:
    std::unique_ptr<frmEditGroup> openOnAmigos()
    {
        auto dialog = open<frmEditGroup>();
        select(dialog->ComboGrupos, amigos);
        return dialog;
    }

    static void rename(frmEditGroup &dialog, const QString &name)
    {
        click(dialog.OptionRenomear);
        dialog.txtRenomearGrupo->setText(name);
    }

    // The other copy makes the group shared.
    static void share(frmEditGroup &dialog)
    {
        click(dialog.OptionChangeUser);
        // The first entry of the user list; the cases where the other copy shares expect owner 0
        // afterwards.
        dialog.ComboUsers->setListIndex(0);
    }

    GroupRow amigosRow() const
    {
        for (const GroupRow &row : groups()) {
            if (row.id == amigos)
                return row;
        }
        // An empty row when the group is gone, so the comparison with the expected row fails
        // instead of matching anything.
        return {};
    }
};

class GroupEditedInBoth : public GroupsInTwoCopies, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(GroupEditedInBoth, AskAndDoWhatTheUserChose)
{
    const GroupCase &c = GetParam();
    // The first lambda opens the dialog on Amigos, the second is the other copy's edit, the third
    // is this copy's rename to Colegas, and c.choice answers the question raised on OK.
    auto mine = editInBoth<frmEditGroup>(
        [this] { return openOnAmigos(); },
        [&](frmEditGroup &theirs) {
            if (c.otherRenames)
                rename(theirs, QStringLiteral("Família"));
            else
                share(theirs);
        },
        [](frmEditGroup &editor) { rename(editor, QStringLiteral("Colegas")); }, c.choice);

    // The name is written as UTF-8 in the case table, hence fromUtf8 for "Família".
    EXPECT_EQ(amigosRow(), (GroupRow{amigos, QString::fromUtf8(c.name), c.owner < 0 ? ana : c.owner}));
    EXPECT_EQ(mine->isVisible(), c.dialogStays);
    if (c.dialogStays) {
        EXPECT_EQ(mine->txtRenomearGrupo->text(), QStringLiteral("Colegas"));
        return;
    }
    // The main window's filter shows the group as stored.
    QStringList shown;
    // The first entry is left out; exactly one of the remaining entries may carry the group's id,
    // and its text must be the stored name.
    for (int i = 1; i < main->ComboGrupos->ListCount(); ++i) {
        if (main->ComboGrupos->ItemData(i) == amigos)
            shown << main->ComboGrupos->List(i);
    }
    EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.name)});
}

// Both copies renaming: KeepMine stores Colegas, KeepStored keeps Família, and GoBack keeps
// Família while the dialog stays open with Colegas still typed. The other copy sharing: KeepMine
// stores Colegas on the shared group, and KeepStored leaves Amigos shared.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEditedInBoth,
    ::testing::Values(GroupCase{"SameFieldKeepMine", true, Choice::KeepMine, "Colegas", -1, false},
                      GroupCase{"SameFieldKeepStored", true, Choice::KeepStored, "Família", -1, false},
                      GroupCase{"SameFieldGoBack", true, Choice::GoBack, "Família", -1, true},
                      // Shared meanwhile: his new name goes onto the shared group.
                      GroupCase{"OtherFieldKeepMine", false, Choice::KeepMine, "Colegas", 0, false},
                      GroupCase{"OtherFieldKeepStored", false, Choice::KeepStored, "Amigos", 0, false}),
    [](const auto &info) { return std::string(info.param.label); });

// Given away to shared meanwhile: keeping his owner change needs the right
// to take a shared group from the others, judged on the group as stored.
TEST_F(GroupsInTwoCopies, AnOwnerChangeOverAGroupSharedMeanwhileNeedsTheRight)
{
    // Without this right, keeping the owner change is refused with text 102, so the group stays
    // shared and the dialog stays open.
    state().PermUtilizadores = false;
    auto mine = openOnAmigos();
    {
        // The other copy exists only inside this block, and its change is stored before this copy
        // goes on.
        OtherCopy other(mine.get());
        auto theirs = openOnAmigos();
        share(*theirs);
        theirs->cmdOk_Click();
    }
    MsgBox::setTestDouble(true);
    click(mine->OptionChangeUser);
    select(mine->ComboUsers, rui);
    // Given before OK, because the question is asked during cmdOk_Click.
    answerChangedMeanwhile(Choice::KeepMine);

    mine->cmdOk_Click();

    EXPECT_EQ(changedMeanwhileAsked(), 1);
    EXPECT_EQ(lastMessage(), Ler_Texto(102));
    EXPECT_EQ(amigosRow().owner, 0);
    EXPECT_TRUE(mine->isVisible());
}

TEST_F(GroupsInTwoCopies, AGroupChangedElsewhereOnlyInAnotherGroupRenamesWithoutAQuestion)
{
    auto mine = openOnAmigos();
    rename(*mine, QStringLiteral("Colegas"));
    {
        OtherCopy other;
        // Only Trabalho changes, so Amigos as stored still matches what this dialog loaded.
        DE::instance().run("cmdRenameGroup", {QStringLiteral("Escritório"), QString::number(trabalho)});
    }

    mine->cmdOk_Click();

    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(amigosRow().name, QStringLiteral("Colegas"));
    EXPECT_FALSE(mine->isVisible());
}

// --- users: Bruno changed in the user editors of two copies ---

struct UserCase
{
    const char *label;
    // nullptr leaves that field as the other copy found it.
    const char *otherName;     // the other copy's new name, or nullptr
    const char *otherPassword; // the other copy's new password, or nullptr
    Choice choice;
    // Rights are six flags in the order storedBruno reads them. Bruno starts at 011111, and
    // unchecking Eliminar, the fourth, gives 011011.
    const char *name, *password, *rights; // stored afterwards
    bool dialogStays;
};

void PrintTo(const UserCase &c, std::ostream *os)
{
    *os << c.label;
}

class UsersInTwoCopies : public UsersTest
{
  protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        start();
        ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
        bruno = addUser(QStringLiteral("Bruno"), QStringLiteral("old"), "011111");
        logIn(QStringLiteral("Ana"), ana);
    }

    std::unique_ptr<frmEditUser> editBruno()
    {
        auto dialog = std::make_unique<frmEditUser>(main.get());
        dialog->show();
        dialog->ComboUsers->setListIndex(1);
        return dialog;
    }

    // Name, whether the password is that one, and rights, as stored.
    QStringList storedBruno(const QString &password) const
    {
        const Recordset user = DE::instance().run("cmdEditarUser", {QString::number(bruno)});
        QString rights;
        for (const char *column : {"SystemTray", "Adicionar", "Editar", "Eliminar", "Grupos", "Utilizadores"})
            rights += user.text(QLatin1String(column));
        // The stored hash is not comparable as text, so the candidate is verified; a mismatch
        // shows as "?" in the compared list.
        const bool passwordIs = Passwords::verifyPassword(user.textOrEmpty(QStringLiteral("Pass")), password);
        return {user.textOrEmpty(QStringLiteral("Utilizador")), passwordIs ? password : QStringLiteral("?"),
                rights};
    }

    qint64 ana = 0, bruno = 0;
};

class UserEditedInBoth : public UsersInTwoCopies, public ::testing::WithParamInterface<UserCase>
{
};

// This copy takes away Bruno's right to delete, and renames him in the
// same-field cases, with the password boxes left empty.
TEST_P(UserEditedInBoth, AskAndDoWhatTheUserChose)
{
    const UserCase &c = GetParam();
    auto mine = editInBoth<frmEditUser>([this] { return editBruno(); },
                                        [&](frmEditUser &theirs) {
                                            if (c.otherName)
                                                theirs.txtUser->setText(QLatin1String(c.otherName));
                                            if (c.otherPassword) {
                                                theirs.txtPass1->setText(QLatin1String(c.otherPassword));
                                                theirs.txtPass2->setText(QLatin1String(c.otherPassword));
                                            }
                                        },
                                        [&](frmEditUser &editor) {
                                            if (c.otherName)
                                                editor.txtUser->setText(QStringLiteral("Bruno Lima"));
                                            // Every case takes away the right to delete, so
                                            // KeepMine shows as 011011 and KeepStored as 011111.
                                            editor.cbEliminar->setChecked(false);
                                        },
                                        c.choice);

    // For example, PasswordChangedKeepMine: the other copy stores "new", and this copy, with empty
    // password boxes, keeps its rights 011011 without putting "old" back.
    EXPECT_EQ(storedBruno(QLatin1String(c.password)),
              (QStringList{QLatin1String(c.name), QLatin1String(c.password), QLatin1String(c.rights)}));
    EXPECT_EQ(mine->isVisible(), c.dialogStays);
    if (c.dialogStays) {
        EXPECT_FALSE(mine->cbEliminar->isChecked());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserEditedInBoth,
                         ::testing::Values(
                             // A password he did not type is the one stored when he writes.
                             UserCase{"PasswordChangedKeepMine", nullptr, "new", Choice::KeepMine, "Bruno",
                                      "new", "011011", false},
                             UserCase{"PasswordChangedKeepStored", nullptr, "new", Choice::KeepStored,
                                      "Bruno", "new", "011111", false},
                             UserCase{"SameFieldKeepMine", "Bruno Costa", nullptr, Choice::KeepMine,
                                      "Bruno Lima", "old", "011011", false},
                             UserCase{"SameFieldKeepStored", "Bruno Costa", nullptr, Choice::KeepStored,
                                      "Bruno Costa", "old", "011111", false},
                             UserCase{"SameFieldGoBack", "Bruno Costa", nullptr, Choice::GoBack,
                                      "Bruno Costa", "old", "011111", true}),
                         [](const auto &info) { return std::string(info.param.label); });

// The logged-in user changed by the other copy and kept as stored: the
// running program follows his stored name.
TEST_F(UsersInTwoCopies, KeepingTheStoredLoggedInUserShowsHisStoredName)
{
    auto mine = std::make_unique<frmEditUser>(main.get());
    mine->show();
    // The dialog opens on the logged-in user, Ana, which this test depends on.
    ASSERT_EQ(mine->ComboUsers->ItemData(mine->ComboUsers->ListIndex()), ana);
    {
        OtherCopy other;
        // The other copy renames Ana to Ana Maria through the command directly, not through a
        // dialog.
        DE::instance().run("cmdUpdateUser",
                           {QStringLiteral("Ana Maria"), Passwords::hashPassword(QStringLiteral("a")), "0",
                            "1", "1", "1", "1", "1", QString::number(ana)});
    }
    mine->txtUser->setText(QStringLiteral("Ana Sousa"));
    answerChangedMeanwhile(Choice::KeepStored);

    mine->cmdOk_Click();

    EXPECT_EQ(changedMeanwhileAsked(), 1);
    EXPECT_FALSE(mine->isVisible());
    // Keeping the stored row also updates the running program's current user and its window title.
    EXPECT_EQ(state().UtilizadorActual, QStringLiteral("Ana Maria"));
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" Ana Maria")));
}

TEST_F(UsersInTwoCopies, AUserDeletedMeanwhileIsSaidToBeGone)
{
    auto mine = editBruno();
    {
        OtherCopy other;
        // Bruno is deleted in the other copy before this copy presses OK.
        DE::instance().run("cmdDeleteUser", {QString::number(bruno)});
    }
    mine->cbEliminar->setChecked(false);

    mine->cmdOk_Click();

    // A single message, text 2604, says he is gone. The dialog closes, and the count of 0 shows
    // the OK did not write him back.
    EXPECT_EQ(messages(), QStringList{Ler_Texto(2604)});
    EXPECT_FALSE(mine->isVisible());
    EXPECT_EQ(DE::instance().run("cmdEditarUser", {QString::number(bruno)}).RecordCount(), 0);
}

} // namespace
