/*
 * Tests the new-group dialog: its OK button and name rules, the owner list and which groups the
 * main window then shows, and its behaviour when the insert or the owner query fails. It also
 * opens the dialog from a contact editor for a user without a group, where it must be modeless and
 * unique. The main window's three group commands and the create-user button of the new and edit
 * dialogs are checked for the rights they need. Parameterised suites take table rows whose label
 * becomes both the test name and the printed parameter.
 */
#include "admin/frmDeleteGroup.h"
#include "admin/frmEditGroup.h"
#include "admin/frmNovoGrupo.h"
#include "admin/GroupsFixture.h"
#include "contacts/frmAddEdit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using frmNovoGrupoTest = GroupsTest;

TEST_F(frmNovoGrupoTest, OkFollowsTheTypedNameAndEnterCreates)
{
    auto dialog = open<frmNovoGrupo>();
    // OK needs a name: it starts disabled, turns on at the first letters and off again when the
    // box is empty or holds only blanks.
    EXPECT_FALSE(dialog->cmdOk->isEnabled());
    QTest::keyClicks(dialog->txtGrupo, QStringLiteral("Ab"));
    EXPECT_TRUE(dialog->cmdOk->isEnabled());
    QTest::keyClick(dialog->txtGrupo, Qt::Key_Backspace);
    QTest::keyClick(dialog->txtGrupo, Qt::Key_Backspace);
    EXPECT_FALSE(dialog->cmdOk->isEnabled());
    QTest::keyClicks(dialog->txtGrupo, QStringLiteral("   "));
    EXPECT_FALSE(dialog->cmdOk->isEnabled()) << "blanks are no name";
    // Enter with only blanks creates nothing.
    QTest::keyClick(dialog->txtGrupo, Qt::Key_Return);
    EXPECT_TRUE(groups().isEmpty());

    // Typing continues after the three blanks, so the box holds three blanks then Vizinhos; the
    // stored name is just Vizinhos, because leading blanks are trimmed.
    QTest::keyClicks(dialog->txtGrupo, QStringLiteral("Vizinhos"));
    QTest::keyClick(dialog->txtGrupo, Qt::Key_Return);
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups()[0].name, QStringLiteral("Vizinhos"));
    // A successful create closes the dialog.
    EXPECT_FALSE(dialog->isVisible());
}

// One name row: typed text, stored result and expected message.
struct NameCase
{
    const char *label;
    QString typed;
    QString stored; // empty: nothing is stored
    int message;    // text shown, 0 for none
};

// gtest prints a parameter with PrintTo, so failures show the label instead of the strings' raw
// contents.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.label;
}

class frmNovoGrupoNames : public frmNovoGrupoTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(frmNovoGrupoNames, AreTrimmedAndKeptWithinTheColumn)
{
    const NameCase &c = GetParam();
    auto dialog = open<frmNovoGrupo>();
    // Setting the text and calling cmdOk_Click directly bypasses OK's enabled state, so rejected
    // names still reach the checks.
    dialog->txtGrupo->setText(c.typed);
    dialog->cmdOk_Click();
    if (c.stored.isEmpty()) {
        EXPECT_TRUE(groups().isEmpty());
        EXPECT_TRUE(dialog->isVisible()) << "the user can correct the name";
    } else {
        ASSERT_EQ(groups().size(), 1);
        EXPECT_EQ(groups()[0].name, c.stored);
    }
    // A zero message expects no box; otherwise exactly that text.
    EXPECT_EQ(lastMessage(), c.message ? Ler_Texto(c.message) : QString());
}

// Fifty accented letters pass while 51 plain ones are refused with text 274, so the limit counts
// characters, not the 100 UTF-8 bytes the accented name takes; blanks around a 50-letter name are
// trimmed before the check, so 52 typed characters fit.
INSTANTIATE_TEST_SUITE_P(Cases, frmNovoGrupoNames,
                         ::testing::Values(NameCase{"Blanks", "  Amigos do Porto \t", "Amigos do Porto", 0},
                                           NameCase{"Longest", QString(50, u'é'), QString(50, u'é'), 0},
                                           NameCase{"TooLong", QString(51, u'x'), QString(), 274},
                                           NameCase{"LongOnlyWithBlanks", u' ' + QString(50, u'x') + u' ',
                                                    QString(50, u'x'), 0}),
                         [](const auto &info) { return std::string(info.param.label); });

// Whom a new group belongs to, and whether its creator still sees it.
struct OwnerCase
{
    const char *label;
    int ownerEntry; // 0 shared, 1 the current user, 2 another user
    // Whether the new group appears among those the main window lists for Ana.
    bool seenByCreator;
};

class frmNovoGrupoOwners : public frmNovoGrupoTest, public ::testing::WithParamInterface<OwnerCase>
{
};

TEST_P(frmNovoGrupoOwners, GroupGoesToTheChosenOwnerAndMainFollows)
{
    const OwnerCase &c = GetParam();
    // Ana is logged in and Rui is the other user; a shared Amigos with one contact already exists.
    const qint64 ana = addUser(QStringLiteral("Ana"));
    const qint64 rui = addUser(QStringLiteral("Rui"));
    const qint64 shared = addGroup(QStringLiteral("Amigos"));
    addContact(QStringLiteral("Beatriz"), shared);
    logIn(ana);
    main->ComboGrupos->setListIndex(1); // the filter shows one group

    auto dialog = open<frmNovoGrupo>();
    // Three entries: shared first, then Ana and Rui, matching the owner array below by index.
    ASSERT_EQ(dialog->ComboUsers->ListCount(), 3);
    EXPECT_EQ(dialog->ComboUsers->List(0), Ler_Texto(272));
    EXPECT_EQ(dialog->ComboUsers->ListIndex(), 0) << "shared until the user picks an owner";
    dialog->txtGrupo->setText(QStringLiteral("Amigos"));
    dialog->ComboUsers->setListIndex(c.ownerEntry);
    dialog->cmdOk_Click();

    // Index 0 is shared, stored as owner 0; entries 1 and 2 map to Ana's and Rui's ids.
    const qint64 owner[] = {0, ana, rui};
    ASSERT_EQ(groups().size(), 2);
    const GroupRow created = groups()[1];
    // Names need not be unique: a second Amigos is created beside the shared one.
    EXPECT_EQ(created.name, QStringLiteral("Amigos")) << "a second group of the same name";
    EXPECT_EQ(created.owner, owner[c.ownerEntry]);
    // A group Rui owns is left out of Ana's list, while a shared group or her own joins it.
    expectMainShowsAllGroups(c.seenByCreator ? QList<qint64>{shared, created.id} : QList<qint64>{shared}, 1);
    // The dialog is unloaded after a successful create.
    EXPECT_FALSE(dialog->isLoaded());
}

INSTANTIATE_TEST_SUITE_P(Cases, frmNovoGrupoOwners,
                         ::testing::Values(OwnerCase{"Shared", 0, true}, OwnerCase{"OwnGroup", 1, true},
                                           OwnerCase{"AnotherUsersGroup", 2, false}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(frmNovoGrupoTest, OwnerListOffersTheUserCreatedMeanwhileAndStartsShared)
{
    auto dialog = open<frmNovoGrupo>();
    // With no users only the shared entry, with data 0, is offered.
    ASSERT_EQ(dialog->ComboUsers->ListCount(), 1) << "a book without users offers only shared";
    EXPECT_EQ(dialog->ComboUsers->ItemData(0), 0);

    const qint64 ana = addUser(QStringLiteral("Ana"));
    // Form_Activate rebuilds the list and picks up Ana.
    dialog->Form_Activate();
    dialog->ComboUsers->setListIndex(1);
    // The create-user dialog is replaced by code that adds Rui, so the next activation must list
    // him.
    neighbours().novoUtilizador = [] { addUser(QStringLiteral("Rui")); };
    dialog->cmdCriarUtilizador_Click();
    dialog->Form_Activate(); // the user dialog closed

    ASSERT_EQ(dialog->ComboUsers->ListCount(), 3);
    EXPECT_EQ(dialog->ComboUsers->ItemData(1), ana);
    EXPECT_EQ(dialog->ComboUsers->List(2), QStringLiteral("Rui"));
    // Rebuilding returns the choice to shared even though entry 1 had been picked.
    EXPECT_EQ(dialog->ComboUsers->ListIndex(), 0);
}

TEST_F(frmNovoGrupoTest, AFailedInsertChangesNothingAndSaysSo)
{
    const qint64 amigos = addGroup(QStringLiteral("Amigos"));
    fillFilter();
    // The next insert into TblGrupos fails, so the create must report it and store nothing.
    failNext("INSERT ON TblGrupos");
    auto dialog = open<frmNovoGrupo>();
    dialog->txtGrupo->setText(QStringLiteral("Vizinhos"));
    dialog->cmdOk_Click();

    EXPECT_EQ(groups(), (QList<GroupRow>{{amigos, "Amigos", 0}}));
    // The message starts with text 276 and a blank line, followed by the cause.
    EXPECT_TRUE(lastMessage().startsWith(Ler_Texto(276) + QStringLiteral("\n\n"))) << "and the cause";
    EXPECT_EQ(MsgBox::shown().last().icon, MsgBox::Critical);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog stays open with the typed name, ready for another try.
    EXPECT_EQ(dialog->txtGrupo->text(), QStringLiteral("Vizinhos"));
}

// --- the contact editor without a group ---

TEST_F(frmNovoGrupoTest, ContactEditorOpensItModelessAndOffersTheNewGroup)
{
    // Main is disabled and its timer stopped as the editor would leave them, so the test can check
    // the group dialog does not change them.
    main->setEnabled(false);
    main->timerTarefas->setEnabled(false);
    state().ModoContacto = QStringLiteral("Add");
    auto editor = std::make_unique<frmAddEdit>(main.get());
    editor->Load(); // no group: says so and opens the new-group dialog once the editor shows
    EXPECT_EQ(editor->findChild<frmNovoGrupo *>(), nullptr) << "it would open beneath the editor";
    QEvent shown(QEvent::WindowActivate);
    // Activating the editor is what opens the group dialog, as a child of the editor.
    QApplication::sendEvent(editor.get(), &shown);
    auto *dialog = editor->findChild<frmNovoGrupo *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The group dialog is modeless, so no modal window is recorded.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(Forms::modalWindows().isEmpty());

    QApplication::sendEvent(dialog, &shown); // the group window is the active one now
    dialog->txtGrupo->setText(QStringLiteral("Família"));
    dialog->cmdOk_Click();
    // The dialog deletes itself later; flushing deferred deletes removes it from the editor's
    // children.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor->findChild<frmNovoGrupo *>(), nullptr);
    // The editor is still open over the main window: both stay as it set them.
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(main->timerTarefas->Enabled());

    QEvent activate(QEvent::WindowActivate);
    // Activating the editor again reloads its group list, which now holds the new group, so the
    // contact saves.
    QApplication::sendEvent(editor.get(), &activate);
    ASSERT_EQ(editor->ComboGrupos->ListCount(), 1);
    EXPECT_EQ(editor->ComboGrupos->List(0), QStringLiteral("Família"));
    editor->txtNome->setText(QStringLiteral("Beatriz"));
    editor->cmdOk_Click();
    EXPECT_EQ(contactCount(), 1);
}

// A second user: every group is the first one's, so he has none. The one
// new-group window over his editor offers the shared owner and every user
// before it is ever activated, and creates the group he names; another OK of
// the editor brings that window forward rather than opening a second one.
TEST_F(frmNovoGrupoTest, ASecondUserWithoutAGroupGetsOneWindowThatCreatesIt)
{
    const qint64 ana = addUser(QStringLiteral("Ana"));
    const qint64 rui = addUser(QStringLiteral("Rui"));
    addGroup(QStringLiteral("Amigos"), ana);
    logIn(rui);
    state().ModoContacto = QStringLiteral("Add");
    auto editor = std::make_unique<frmAddEdit>(main.get());
    editor->Load();
    // Load shows text 2041 when the user has no group.
    EXPECT_EQ(lastMessage(), Ler_Texto(2041));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(editor.get(), &activate);
    const auto windows = [&] { return editor->findChildren<frmNovoGrupo *>(); };
    ASSERT_EQ(windows().size(), 1);
    frmNovoGrupo *dialog = windows().first();
    // The owner list is already filled before the dialog is activated: shared with data 0, then
    // both users, with shared chosen.
    ASSERT_EQ(dialog->ComboUsers->ListCount(), 3);
    EXPECT_EQ(dialog->ComboUsers->List(0), Ler_Texto(272));
    EXPECT_EQ(dialog->ComboUsers->ItemData(0), 0);
    EXPECT_EQ(dialog->ComboUsers->ListIndex(), 0);

    editor->txtNome->setText(QStringLiteral("Beatriz"));
    editor->cmdOk_Click();
    // Without a group the editor's OK saves nothing, and a repeated OK keeps the single group
    // dialog instead of adding one.
    editor->cmdOk_Click();
    EXPECT_EQ(windows(), QList<frmNovoGrupo *>{dialog});
    EXPECT_EQ(contactCount(), 0);

    QApplication::sendEvent(dialog, &activate); // the user turns to it
    dialog->txtGrupo->setText(QStringLiteral("Vizinhos"));
    // select picks the entry whose data is Rui's id, making him the owner.
    select(dialog->ComboUsers, rui);
    QTest::keyClick(dialog->txtGrupo, Qt::Key_Return);
    ASSERT_EQ(groups().size(), 2);
    EXPECT_EQ(groups()[1].name, QStringLiteral("Vizinhos"));
    EXPECT_EQ(groups()[1].owner, rui);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows().isEmpty());

    QApplication::sendEvent(editor.get(), &activate);
    editor->cmdOk_Click();
    // The last message is printed if the contact was not saved.
    EXPECT_EQ(contactCount(), 1) << lastMessage().toStdString();
}

// An owner list the book could not fill is filled by OK, or OK says why.
TEST_F(frmNovoGrupoTest, OkWithoutAnOwnerListFillsItOrSaysWhy)
{
    auto dialog = open<frmNovoGrupo>();
    dialog->txtGrupo->setText(QStringLiteral("Vizinhos"));
    // An empty owner list makes OK fill it itself; with TblUsers renamed, that query fails.
    dialog->ComboUsers->Clear();
    DE::instance().cn.execute("ALTER TABLE TblUsers RENAME TO TblUsers2");
    dialog->cmdOk_Click();
    // The failed fill reports text 276 with its cause and keeps the dialog open.
    EXPECT_TRUE(lastMessage().startsWith(Ler_Texto(276) + QStringLiteral("\n\n")));
    EXPECT_TRUE(dialog->isVisible());

    DE::instance().cn.execute("ALTER TABLE TblUsers2 RENAME TO TblUsers");
    // With the table restored, OK fills the list again and creates the group as shared, owner 0.
    dialog->ComboUsers->Clear();
    dialog->cmdOk_Click();
    ASSERT_EQ(groups().size(), 1);
    EXPECT_EQ(groups()[0].owner, 0);
}

// --- the main window's commands ---

struct EntryCase
{
    const char *label;
    // Pointer to the Main command to call.
    void (Main::*command)();
    // Expected object name of the modal window the command opens.
    const char *window;
};

class GroupCommands : public GroupsTest, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(GroupCommands, OpenTheirDialogModallyOverTheDisabledMainWindow)
{
    const EntryCase &c = GetParam();
    addGroup(QStringLiteral("Amigos"));
    fillFilter();
    main->timerTarefas->setEnabled(true);
    bool mainEnabled = true, timersOn = true;
    QString opened;
    // The handler samples main's state while the dialog is open, then closes the dialog to end the
    // modal call.
    Forms::setModalHandler([&](QWidget *window) {
        opened = window->objectName();
        mainEnabled = main->isEnabled();
        timersOn = main->timerTarefas->Enabled();
        window->close();
    });
    (main.get()->*c.command)();
    EXPECT_EQ(opened, QLatin1String(c.window));
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(timersOn) << "no reminder behind the dialog";
    // After the dialog closes, main is enabled and its timer runs again.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());

    // Without the groups right the command opens nothing and shows text 102.
    state().PermGrupos = false;
    opened.clear();
    (main.get()->*c.command)();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(lastMessage(), Ler_Texto(102));
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupCommands,
                         ::testing::Values(EntryCase{"Create", &Main::CriarGrupos_Click, "frmNovoGrupo"},
                                           EntryCase{"Delete", &Main::EliminarGrupos_Click, "frmDeleteGroup"},
                                           EntryCase{"Edit", &Main::EditarGrupos_Click, "frmEditGroup"}),
                         [](const auto &info) { return std::string(info.param.label); });

// The create-user button of the two dialogs that have one.
struct CreateUserCase
{
    const char *label;
    // Builds the dialog under the given parent; the test's unique_ptr owns it.
    std::function<QWidget *(QWidget *)> make;
};

class CreateUserButton : public GroupsTest, public ::testing::WithParamInterface<CreateUserCase>
{
};

TEST_P(CreateUserButton, NeedsTheRightToManageUsers)
{
    addGroup(QStringLiteral("Amigos"));
    std::unique_ptr<QWidget> dialog(GetParam().make(main.get()));
    dialog->show();
    int opened = 0;
    neighbours().novoUtilizador = [&] { ++opened; };
    // The button is looked up by object name, which both dialogs must share.
    auto *button = dialog->findChild<QPushButton *>(QStringLiteral("cmdCriarUtilizador"));
    ASSERT_NE(button, nullptr);

    // Without the users right a click shows text 102, opens nothing and keeps the dialog open.
    state().PermUtilizadores = false;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(lastMessage(), Ler_Texto(102));
    EXPECT_TRUE(dialog->isVisible());

    state().PermUtilizadores = true;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateUserButton,
    ::testing::Values(CreateUserCase{"NewGroup", [](QWidget *p) -> QWidget * { return new frmNovoGrupo(p); }},
                      CreateUserCase{"EditGroup",
                                     [](QWidget *p) -> QWidget * { return new frmEditGroup(p); }}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
