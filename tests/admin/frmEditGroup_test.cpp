/*
 * Tests frmEditGroup, the dialog that renames a group, moves its contacts into another group or
 * changes its owner; the last tests also use frmNovoGrupo and frmDeleteGroup on a book where three
 * groups share one name. The fixture is Ana's book with the right to manage users turned off. Each
 * test picks a group and an option, presses OK through cmdOk_Click, then compares the tables, the
 * message shown and the main filter with what it expects. Parameterised suites cover what each
 * option enables, who may give a group to whom, and statements that fail inside the database.
 */
#include "admin/GroupsFixture.h"
#include "admin/frmDeleteGroup.h"
#include "admin/frmEditGroup.h"
#include "admin/frmNovoGrupo.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class frmEditGroupTest : public AnasBookTest
{
  protected:
    void SetUp() override
    {
        AnasBookTest::SetUp();
        // Without the right to manage users; the owner and failure suites set it per case.
        state().PermUtilizadores = false;
    }
};

TEST_F(frmEditGroupTest, OpensOnTheFirstGroupWithItsOwnerAndNoChoice)
{
    auto dialog = open<frmEditGroup>();
    ASSERT_EQ(dialog->ComboGrupos->ListCount(), 2);
    // Listed by name, Amigos before Trabalho, while groups() lists by ID, Trabalho first.
    EXPECT_EQ(dialog->ComboGrupos->ItemData(0), amigos);
    EXPECT_EQ(dialog->ComboGrupos->ItemData(1), trabalho);
    EXPECT_EQ(dialog->ComboGrupos2->ListIndex(), 0);
    EXPECT_FALSE(dialog->ComboGrupos2->isEnabled());
    // Three owner entries: shared, Ana, Rui. Amigos is Ana's, so the list opens on her name.
    ASSERT_EQ(dialog->ComboUsers->ListCount(), 3);
    EXPECT_EQ(dialog->ComboUsers->currentText(), QStringLiteral("Ana"));
    EXPECT_FALSE(dialog->ComboUsers->isEnabled());
    EXPECT_FALSE(dialog->cmdOk->isEnabled());
    // No option is chosen when the dialog opens.
    for (QRadioButton *option : {dialog->OptionRenomear, dialog->OptionMover, dialog->OptionChangeUser})
        EXPECT_FALSE(option->isChecked());

    dialog->ComboGrupos->setListIndex(1);
    // Trabalho has no owner, so the list moves to entry 0.
    EXPECT_EQ(dialog->ComboUsers->ListIndex(), 0) << "a shared group shows the shared entry";

    // The rename box takes typing before any choice; OK then does nothing.
    QTest::keyClicks(dialog->txtRenomearGrupo, QStringLiteral("Colegas"));
    // Typing enables OK even with no option chosen, yet pressing it renames nothing and leaves the
    // dialog open.
    EXPECT_TRUE(dialog->cmdOk->isEnabled());
    dialog->cmdOk_Click();
    EXPECT_EQ(groups()[0].name, QStringLiteral("Trabalho"));
    EXPECT_TRUE(dialog->isVisible());
}

// What each choice enables, and where the focus goes.
struct OptionCase
{
    const char *label;
    // Clicked before the tested option, so the rename cases start from Move having been chosen.
    const char *before; // option chosen first, or nullptr
    const char *option;
    const char *typed;
    // Whether the owner list, the target list, the rename box and OK are expected to be enabled
    // afterwards.
    bool users, groups2, rename, ok;
    const char *focus; // nullptr: the focus is left alone
};

void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.label;
}

class frmEditGroupOptions : public frmEditGroupTest, public ::testing::WithParamInterface<OptionCase>
{
};

TEST_P(frmEditGroupOptions, EnableTheirOwnControls)
{
    const OptionCase &c = GetParam();
    auto dialog = open<frmEditGroup>();
    dialog->activateWindow();
    // The text is in place before any option is clicked, so OK's state after the click follows
    // from it.
    dialog->txtRenomearGrupo->setText(QString::fromUtf8(c.typed));
    if (c.before)
        click(dialog->findChild<QRadioButton *>(QLatin1String(c.before)));
    click(dialog->findChild<QRadioButton *>(QLatin1String(c.option)));
    EXPECT_EQ(dialog->ComboUsers->isEnabled(), c.users);
    EXPECT_EQ(dialog->ComboGrupos2->isEnabled(), c.groups2);
    EXPECT_EQ(dialog->txtRenomearGrupo->isEnabled(), c.rename);
    EXPECT_EQ(dialog->cmdOk->isEnabled(), c.ok);
    if (c.focus) {
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), QLatin1String(c.focus));
    }
}

// OK needs a name with something besides blanks only when renaming; changing the owner or moving
// enables it at once.
INSTANTIATE_TEST_SUITE_P(Cases, frmEditGroupOptions,
                         ::testing::Values(OptionCase{"ChangeUser", nullptr, "OptionChangeUser", "", true,
                                                      false, false, true, nullptr},
                                           OptionCase{"Move", nullptr, "OptionMover", "", false, true, false,
                                                      true, "ComboGrupos2"},
                                           OptionCase{"RenameEmpty", "OptionMover", "OptionRenomear", "",
                                                      false, false, true, false, "txtRenomearGrupo"},
                                           OptionCase{"RenameBlanks", "OptionMover", "OptionRenomear", "   ",
                                                      false, false, true, false, "txtRenomearGrupo"},
                                           OptionCase{"RenameTyped", "OptionMover", "OptionRenomear",
                                                      "Colegas", false, false, true, true,
                                                      "txtRenomearGrupo"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(frmEditGroupTest, RenamingChangesOnlyTheChosenGroupTrimmedAndWithinTheColumn)
{
    auto dialog = open<frmEditGroup>();
    click(dialog->OptionRenomear);
    // A name of 51 characters is refused with text 274, and Amigos, groups()[1] in ID order, keeps
    // its name.
    dialog->txtRenomearGrupo->setText(QString(51, u'x'));
    dialog->cmdOk_Click();
    EXPECT_EQ(lastMessage(), Ler_Texto(274));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(groups()[1].name, QStringLiteral("Amigos"));

    // The blanks are trimmed, and a second Trabalho is accepted beside the shared one.
    dialog->txtRenomearGrupo->setText(QStringLiteral("  Trabalho  "));
    dialog->cmdOk_Click();
    EXPECT_EQ(groups(),
              (QList<GroupRow>{{trabalho, "Trabalho", 0}, {amigos, "Trabalho", ana}, {clube, "Clube", rui}}))
        << "a second group of that name";
    // Both groups are still Ana's, with their three contacts between them.
    expectMainShowsAllGroups({trabalho, amigos}, 3);
    EXPECT_FALSE(dialog->isLoaded());
}

TEST_F(frmEditGroupTest, MovingEmptiesTheGroupIntoAnotherAndKeepsIt)
{
    auto dialog = open<frmEditGroup>();
    click(dialog->OptionMover);
    dialog->cmdOk_Click();
    // Both lists start on Amigos, so the move is refused and Diana, the third contact by ID, stays
    // in Amigos.
    EXPECT_EQ(lastMessage(), Ler_Texto(120)) << "both lists on Amigos";
    EXPECT_EQ(contactGroups()[2].second, amigos);
    EXPECT_TRUE(dialog->isVisible());

    select(dialog->ComboGrupos2, trabalho);
    dialog->cmdOk_Click();
    EXPECT_EQ(contactGroups(),
              (QList<std::pair<qint64, qint64>>{
                  {beatriz, trabalho}, {carlos, trabalho}, {diana, trabalho}, {eva, clube}}));
    // Moving only empties Amigos; the group itself is kept.
    EXPECT_EQ(groups().size(), 3);
    expectMainShowsAllGroups({amigos, trabalho}, 3);
    EXPECT_FALSE(dialog->isLoaded());
}

// Owner changes: who may make which, and what the main window shows after.
struct OwnerCase
{
    const char *label;
    bool sharedGroup; // Trabalho (shared) or Amigos (Ana's)
    // 0 stands for shared, matching entry 0 of the owner list.
    int newOwner;     // entry of the owner list: 0 shared, 1 Ana, 2 Rui
    bool manageUsers; // the right to manage users
    bool allowed;
};

class frmEditGroupOwners : public frmEditGroupTest, public ::testing::WithParamInterface<OwnerCase>
{
};

TEST_P(frmEditGroupOwners, FollowTheRightsAndUpdateTheMainWindowAtOnce)
{
    const OwnerCase &c = GetParam();
    state().PermUtilizadores = c.manageUsers;
    const qint64 group = c.sharedGroup ? trabalho : amigos;
    // Maps the owner entry to the ID stored for it: entry 2 stores Rui's ID.
    const qint64 owner[] = {0, ana, rui};
    auto dialog = open<frmEditGroup>();
    select(dialog->ComboGrupos, group);
    click(dialog->OptionChangeUser);
    dialog->ComboUsers->setListIndex(c.newOwner);
    // Read before OK, since a successful change unloads the dialog.
    const QString groupName = dialog->ComboGrupos->currentText();
    const QString ownerName = dialog->ComboUsers->currentText();
    dialog->cmdOk_Click();

    // groups() is in ID order: Trabalho is row 0 and Amigos row 1.
    const qint64 stored = groups()[c.sharedGroup ? 0 : 1].owner;
    if (!c.allowed) {
        // A refused change keeps the old owner and the dialog open.
        EXPECT_EQ(lastMessage(), Ler_Texto(102));
        EXPECT_EQ(stored, c.sharedGroup ? 0 : ana);
        EXPECT_TRUE(dialog->isVisible());
        return;
    }
    EXPECT_EQ(stored, owner[c.newOwner]);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text,
              Ler_Texto(262) + " " + groupName + " " + Ler_Texto(263) + " " + ownerName);
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Exclamation);
    QList<qint64> visible = {amigos, trabalho};
    // Only a group given to Rui leaves Ana's filter: in OwnToAnother the filter keeps Trabalho
    // alone, with its 2 contacts.
    if (c.newOwner == 2)
        visible.removeOne(group);
    expectMainShowsAllGroups(visible,
                             (visible.contains(amigos) ? 1 : 0) + (visible.contains(trabalho) ? 2 : 0));
    EXPECT_FALSE(dialog->isLoaded());
}

// Ana may give her own group away without the right. A shared group may stay shared, but only with
// the right may it go to Rui, and without it she cannot take it herself.
INSTANTIATE_TEST_SUITE_P(Cases, frmEditGroupOwners,
                         ::testing::Values(OwnerCase{"OwnToAnother", false, 2, false, true},
                                           OwnerCase{"OwnToShared", false, 0, false, true},
                                           OwnerCase{"SharedToSelfWithoutRight", true, 1, false, false},
                                           OwnerCase{"SharedToAnotherWithoutRight", true, 2, false, false},
                                           OwnerCase{"SharedToAnotherWithRight", true, 2, true, true},
                                           OwnerCase{"SharedStaysShared", true, 0, false, true}),
                         [](const auto &info) { return std::string(info.param.label); });

// A change whose statement fails inside the database leaves it all as it was.
struct FailureCase
{
    const char *label;
    const char *failing;
    const char *option;
};

class frmEditGroupFailures : public frmEditGroupTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(frmEditGroupFailures, ChangeNothingAndSaySo)
{
    const FailureCase &c = GetParam();
    // With the right, giving a group to Rui is allowed, so the Owner case gets as far as the
    // failing statement.
    state().PermUtilizadores = true;
    const auto before = groups();
    const auto contactsBefore = contactGroups();
    failNext(c.failing);
    auto dialog = open<frmEditGroup>();
    click(dialog->findChild<QRadioButton *>(QLatin1String(c.option)));
    // Every control gets a valid input whatever the option: a new name, a target other than the
    // picked Amigos, and Rui as the owner.
    dialog->txtRenomearGrupo->setText(QStringLiteral("Colegas"));
    select(dialog->ComboGrupos2, trabalho);
    dialog->ComboUsers->setListIndex(2);
    dialog->cmdOk_Click();

    // Text 275, a blank line, then the database's error.
    EXPECT_TRUE(lastMessage().startsWith(Ler_Texto(275) + QStringLiteral("\n\n"))) << "and the cause";
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(contactGroups(), contactsBefore);
    EXPECT_TRUE(dialog->isVisible());
}

// A move updates contacts, so it fails on TblLista; a rename or an owner change updates the group
// row.
INSTANTIATE_TEST_SUITE_P(Cases, frmEditGroupFailures,
                         ::testing::Values(FailureCase{"Rename", "UPDATE ON TblGrupos", "OptionRenomear"},
                                           FailureCase{"Move", "UPDATE ON TblLista", "OptionMover"},
                                           FailureCase{"Owner", "UPDATE ON TblGrupos", "OptionChangeUser"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(frmEditGroupTest, WithoutAVisibleGroupNothingCanBeChosen)
{
    // Sara owns no group and Trabalho goes to Ana, so Sara sees none.
    logIn(addUser(QStringLiteral("Sara")));
    DE::instance().run("cmdUpdateGrupoUser", {QString::number(ana), QString::number(trabalho)});
    auto dialog = open<frmEditGroup>();
    EXPECT_EQ(dialog->ComboGrupos->ListCount(), 0);
    // With no group to show, the owner list stays on entry 0.
    EXPECT_EQ(dialog->ComboUsers->ListIndex(), 0);
    for (QWidget *control :
         {static_cast<QWidget *>(dialog->OptionRenomear), static_cast<QWidget *>(dialog->OptionMover),
          static_cast<QWidget *>(dialog->OptionChangeUser), static_cast<QWidget *>(dialog->cmdOk)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

// --- two groups of one name ---

// Ana sees a shared "Família" and her own; Rui has a "Família" too. Every
// dialog acts on the group picked, never on another of the same name.
class SameNameGroups : public GroupsTest
{
  protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        ana = addUser(QStringLiteral("Ana"));
        rui = addUser(QStringLiteral("Rui"));
        shared = addGroup(QStringLiteral("Família"));
        hers = addGroup(QStringLiteral("Família"), ana);
        his = addGroup(QStringLiteral("Família"), rui);
        inShared = addContact(QStringLiteral("Beatriz"), shared);
        inHers = addContact(QStringLiteral("Diana"), hers);
        inHis = addContact(QStringLiteral("Eva"), his);
        logIn(ana);
    }

    QList<GroupRow> groupsBefore() const
    {
        // The three rows in ID order, as groups() returns them before any change.
        return {{shared, "Família", 0}, {hers, "Família", ana}, {his, "Família", rui}};
    }

    using Contacts = QList<std::pair<qint64, qint64>>;

    qint64 ana = 0, rui = 0, shared = 0, hers = 0, his = 0;
    qint64 inShared = 0, inHers = 0, inHis = 0;
};

TEST_F(SameNameGroups, OwnerShownIsTheOwnerOfThePickedGroup)
{
    auto dialog = open<frmEditGroup>();
    // Ana sees the shared Família and her own, never Rui's.
    ASSERT_EQ(dialog->ComboGrupos->ListCount(), 2);
    select(dialog->ComboGrupos, hers);
    EXPECT_EQ(dialog->ComboUsers->currentText(), QStringLiteral("Ana"));
    select(dialog->ComboGrupos, shared);
    EXPECT_EQ(dialog->ComboUsers->ListIndex(), 0);
}

TEST_F(SameNameGroups, CreateAddsAThirdOfThatNameForHer)
{
    auto dialog = open<frmNovoGrupo>();
    dialog->txtGrupo->setText(QStringLiteral("Família"));
    // Entry 1 of the owner list is Ana.
    dialog->ComboUsers->setListIndex(1);
    dialog->cmdOk_Click();
    auto expected = groupsBefore();
    ASSERT_EQ(groups().size(), 4);
    // The new row's ID is read back from the table, since it is only known after the insert.
    expected.append({groups()[3].id, "Família", ana});
    EXPECT_EQ(groups(), expected);
    // Two contacts remain in view: Beatriz in the shared group and Diana in hers.
    expectMainShowsAllGroups({shared, hers, groups()[3].id}, 2);
}

TEST_F(SameNameGroups, RenameTouchesOnlyHers)
{
    auto dialog = open<frmEditGroup>();
    select(dialog->ComboGrupos, hers);
    click(dialog->OptionRenomear);
    dialog->txtRenomearGrupo->setText(QStringLiteral("Primos"));
    dialog->cmdOk_Click();
    auto expected = groupsBefore();
    expected[1].name = QStringLiteral("Primos");
    EXPECT_EQ(groups(), expected);
}

TEST_F(SameNameGroups, MoveTakesOnlyHerContacts)
{
    auto dialog = open<frmEditGroup>();
    select(dialog->ComboGrupos, hers);
    click(dialog->OptionMover);
    select(dialog->ComboGrupos2, shared);
    dialog->cmdOk_Click();
    // Only Diana moves; Eva stays in Rui's group of that name.
    EXPECT_EQ(contactGroups(), (Contacts{{inShared, shared}, {inHers, shared}, {inHis, his}}));
    EXPECT_EQ(groups(), groupsBefore());
}

TEST_F(SameNameGroups, DeleteRemovesOnlyThePickedGroupAndItsContacts)
{
    auto dialog = open<frmDeleteGroup>();
    select(dialog->ComboGrupos, shared);
    select(dialog->ComboGrupos2, hers);
    dialog->cmdOk_Click();
    EXPECT_EQ(groups(), (QList<GroupRow>{{hers, "Família", ana}, {his, "Família", rui}}));
    EXPECT_EQ(contactGroups(), (Contacts{{inShared, hers}, {inHers, hers}, {inHis, his}}));
    // Beatriz now sits in Ana's group beside Diana, and Ana's filter holds only that group.
    expectMainShowsAllGroups({hers}, 2);

    // With the contacts: another shared one of that name keeps its place.
    const qint64 another = addGroup(QStringLiteral("Família"));
    dialog.reset(); // the lists are filled in the one open dialog of its name
    dialog = open<frmDeleteGroup>();
    select(dialog->ComboGrupos, hers);
    click(dialog->OptionEliminar);
    dialog->cmdOk_Click();
    EXPECT_EQ(groups(), (QList<GroupRow>{{his, "Família", rui}, {another, "Família", 0}}));
    // Beatriz and Diana go with Ana's group; the new shared group and Rui's stay.
    EXPECT_EQ(contactGroups(), (Contacts{{inHis, his}}));
}

TEST_F(SameNameGroups, OwnerChangeMovesOnlyHers)
{
    auto dialog = open<frmEditGroup>();
    select(dialog->ComboGrupos, hers);
    click(dialog->OptionChangeUser);
    // Entry 0 makes the group shared, so its owner is stored as 0.
    dialog->ComboUsers->setListIndex(0);
    dialog->cmdOk_Click();
    auto expected = groupsBefore();
    expected[1].owner = 0;
    EXPECT_EQ(groups(), expected);
}

} // namespace
