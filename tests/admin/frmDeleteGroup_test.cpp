/*
 * Tests frmDeleteGroup on Ana's book: which groups its two lists offer, how the Move and Delete
 * options switch the target list on and off, and what OK does to the groups, the contacts and the
 * main filter. Refused choices must show a critical message and leave the tables as they were. A
 * statement that fails midway must also leave them as they were. Each test opens the dialog
 * through GroupsTest::open, picks entries by ID with select and clicks the options, then reads the
 * tables back with groups and contactGroups.
 */
#include "admin/GroupsFixture.h"
#include "admin/frmDeleteGroup.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using frmDeleteGroupTest = AnasBookTest;

TEST_F(frmDeleteGroupTest, ListsTheGroupsTheUserSeesAndTheOptionsSwitchTheTarget)
{
    auto dialog = open<frmDeleteGroup>();
    for (ComboBox *combo : {dialog->ComboGrupos, dialog->ComboGrupos2}) {
        // Only Ana's visible groups appear, never Rui's Clube, and they are listed by name: Amigos
        // comes first though Trabalho was added first.
        ASSERT_EQ(combo->ListCount(), 2);
        EXPECT_EQ(combo->List(0), QStringLiteral("Amigos"));
        EXPECT_EQ(combo->ItemData(0), amigos);
        EXPECT_EQ(combo->ItemData(1), trabalho);
        EXPECT_EQ(combo->ListIndex(), 0);
    }
    // The dialog opens on Move, so the target list starts enabled.
    EXPECT_TRUE(dialog->OptionMover->isChecked());
    EXPECT_TRUE(dialog->ComboGrupos2->isEnabled());
    click(dialog->OptionEliminar);
    EXPECT_FALSE(dialog->ComboGrupos2->isEnabled());
    click(dialog->OptionMover);
    EXPECT_TRUE(dialog->ComboGrupos2->isEnabled());

    // Typing never picks a group.
    dialog->ComboGrupos->setFocus();
    // "T" would match Trabalho, yet the list stays on Amigos.
    QTest::keyClicks(dialog->ComboGrupos, QStringLiteral("T"));
    EXPECT_EQ(dialog->ComboGrupos->ListIndex(), 0);
}

TEST_F(frmDeleteGroupTest, MovingKeepsEveryContactInTheTarget)
{
    main->ComboGrupos->setListIndex(1); // the filter shows Amigos
    auto dialog = open<frmDeleteGroup>();
    // The list of groups to delete stays on Amigos, so Amigos goes and its contact Diana moves to
    // Trabalho.
    select(dialog->ComboGrupos2, trabalho);
    dialog->cmdOk_Click();

    EXPECT_EQ(groups(), (QList<GroupRow>{{trabalho, "Trabalho", 0}, {clube, "Clube", rui}}));
    EXPECT_EQ(contactGroups(),
              (QList<std::pair<qint64, qint64>>{
                  {beatriz, trabalho}, {carlos, trabalho}, {diana, trabalho}, {eva, clube}}));
    // The filter is back on all groups and shows only Trabalho with its three contacts, Beatriz,
    // Carlos and Diana.
    expectMainShowsAllGroups({trabalho}, 3);
    EXPECT_EQ(selectedContact(), 0);
    EXPECT_FALSE(dialog->isLoaded());
}

TEST_F(frmDeleteGroupTest, DeletingTakesTheGroupsContactsAlsoThoseNotShown)
{
    main->ComboGrupos->setListIndex(1); // the filter shows Amigos, not Trabalho
    auto dialog = open<frmDeleteGroup>();
    // Trabalho is deleted while the filter shows only Amigos, so Beatriz and Carlos go although
    // the list does not show them.
    select(dialog->ComboGrupos, trabalho);
    click(dialog->OptionEliminar);
    dialog->cmdOk_Click();

    EXPECT_EQ(groups(), (QList<GroupRow>{{amigos, "Amigos", ana}, {clube, "Clube", rui}}));
    EXPECT_EQ(contactGroups(), (QList<std::pair<qint64, qint64>>{{diana, amigos}, {eva, clube}}));
    EXPECT_TRUE(MsgBox::shown().isEmpty()) << "the option is the confirmation";
    // Amigos with Diana is all Ana still sees.
    expectMainShowsAllGroups({amigos}, 1);
}

// What is refused, with which text; the book stays as it was.
struct RefusalCase
{
    const char *label;
    // Set: Ana is given Clube and Rui logs in, so both lists hold only Trabalho.
    bool onlyOneGroupSeen;
    bool deleteContacts;
    // The text, by number, that the refusal must show.
    int message;
};

class frmDeleteGroupRefusals : public frmDeleteGroupTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(frmDeleteGroupRefusals, LeaveTheBookAndTheDialogAsTheyWere)
{
    const RefusalCase &c = GetParam();
    if (c.onlyOneGroupSeen) {
        // Rui sees only Trabalho, while Ana owns two more groups.
        DE::instance().run("cmdUpdateGrupoUser", {QString::number(ana), QString::number(clube)});
        // Switching the user refills the main filter with Rui's groups.
        logIn(rui);
    }
    const auto before = groups();
    const auto contactsBefore = contactGroups();
    auto dialog = open<frmDeleteGroup>();
    if (c.deleteContacts)
        click(dialog->OptionEliminar);
    // With both lists on their first entry, IntoItself asks to move Amigos into Amigos, and the
    // LastGroup cases act on Trabalho, the only group Rui sees.
    dialog->cmdOk_Click(); // both lists on their first entry

    EXPECT_EQ(lastMessage(), Ler_Texto(c.message));
    EXPECT_EQ(MsgBox::shown().last().icon, MsgBox::Critical);
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(contactGroups(), contactsBefore);
    EXPECT_TRUE(dialog->isVisible());
}

// Moving and deleting the last visible group are refused with the same text.
INSTANTIATE_TEST_SUITE_P(Cases, frmDeleteGroupRefusals,
                         ::testing::Values(RefusalCase{"IntoItself", false, false, 120},
                                           RefusalCase{"LastGroupMove", true, false, 118},
                                           RefusalCase{"LastGroupDelete", true, true, 118}),
                         [](const auto &info) { return std::string(info.param.label); });

// The group row cannot be deleted after its contacts were moved or deleted:
// everything comes back.
class frmDeleteGroupFailure : public frmDeleteGroupTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(frmDeleteGroupFailure, InTheMiddleChangesNothing)
{
    const auto before = groups();
    const auto contactsBefore = contactGroups();
    // The trigger makes the group-row delete fail after the contacts have already been moved or
    // deleted; equal tables afterwards show that the contact step was undone too.
    failNext("DELETE ON TblGrupos");
    auto dialog = open<frmDeleteGroup>();
    // Amigos stays the group to delete and Trabalho becomes the target, so the move is not refused
    // as one into itself.
    select(dialog->ComboGrupos2, trabalho);
    if (GetParam())
        click(dialog->OptionEliminar);
    dialog->cmdOk_Click();

    // Text 119, a blank line, then the database's own error.
    EXPECT_TRUE(lastMessage().startsWith(Ler_Texto(119) + QStringLiteral("\n\n"))) << "and the cause";
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(contactGroups(), contactsBefore);
    EXPECT_TRUE(dialog->isVisible());
}

// Instances are named MoveContacts and DeleteContacts after the option clicked.
INSTANTIATE_TEST_SUITE_P(Cases, frmDeleteGroupFailure, ::testing::Values(false, true), [](const auto &info) {
    return std::string(info.param ? "DeleteContacts" : "MoveContacts");
});

TEST_F(frmDeleteGroupTest, WithoutAVisibleGroupThereIsNothingToConfirm)
{
    // Sara owns no group, and the next line gives the shared Trabalho to Ana, so Sara sees no
    // group at all.
    logIn(addUser(QStringLiteral("Sara")));
    DE::instance().run("cmdUpdateGrupoUser", {QString::number(ana), QString::number(trabalho)});
    auto dialog = open<frmDeleteGroup>();
    EXPECT_EQ(dialog->ComboGrupos->ListCount(), 0);
    EXPECT_FALSE(dialog->cmdOk->isEnabled());
}

} // namespace
