/*
 * Checks what the mail-account and task editors store when this copy and the other copy of the
 * program edit the same row. Each parameterised case passes editInBoth four things: how to open an
 * editor, the other copy's edit, this copy's edit, and the choice to give when asked. Afterwards
 * the test compares the stored row and whether this copy's editor is still shown. With KeepMine
 * this copy's fields are written and the other copy's changes to other fields stay. KeepStored and
 * GoBack keep the other copy's row, and only GoBack leaves the editor open. An account removed
 * meanwhile gets one message and no write. A task rewritten unchanged gets no question.
 */
#include "organizer/MailFixture.h"
#include "organizer/TaskFixture.h"
#include "organizer/frmAddEditEmail.h"
#include "organizer/frmAddEditTarefa.h"
#include "support/TwoCopies.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Choice = LoadedRow::Choice;

// --- mail accounts: one account changed in the account editors of two copies ---

struct MailCase
{
    const char *label;
    const char *otherServer;   // the other copy's new server, or nullptr
    const char *otherPassword; // the other copy's new password, or nullptr
    const char *myServer;      // this copy's new server, or nullptr (it changes the user name)
    Choice choice;
    const char *server, *user, *password; // stored afterwards
    // True only for the GoBack case, where the editor stays open with this copy's edit.
    bool editorStays;
};

void PrintTo(const MailCase &c, std::ostream *os)
{
    *os << c.label;
}

class MailInTwoCopies : public MailTest
{
  protected:
    // ModoEmail is set before the editor is built, so it opens the existing account in edit mode.
    std::unique_ptr<frmAddEditEmail> openEditor()
    {
        state().ModoEmail = QStringLiteral("Edit");
        auto editor = std::make_unique<frmAddEditEmail>(account);
        editor->show();
        return editor;
    }

    // Server, user name and the password as it decrypts.
    QStringList stored() const
    {
        const Recordset rs = DE::instance().run("cmdDadosEmail", {QString::number(account)});
        // A missing field reads as empty and a password that does not decrypt reads as "?", so the
        // three-string comparison still runs.
        return {rs.textOrEmpty(QStringLiteral("ServerName")), rs.textOrEmpty(QStringLiteral("Username")),
                Passwords::decryptSecret(rs.textOrEmpty(QStringLiteral("PalavraPasse"))).value_or("?")};
    }

    void SetUp() override
    {
        MailTest::SetUp();
        // Each test starts from this one account. The unchanged user name and the password pw that
        // the cases expect are those stored by addAccount.
        account = addAccount(QStringLiteral("ana@a.pt"), QStringLiteral("pop.a.pt"));
    }

    qint64 account = 0;
};

class MailEditedInBoth : public MailInTwoCopies, public ::testing::WithParamInterface<MailCase>
{
};

TEST_P(MailEditedInBoth, AskAndDoWhatTheUserChose)
{
    const MailCase &c = GetParam();
    auto mine =
        editInBoth<frmAddEditEmail>([this] { return openEditor(); },
                                    [&](frmAddEditEmail &theirs) {
                                        if (c.otherServer)
                                            theirs.txtServerName->setText(QLatin1String(c.otherServer));
                                        if (c.otherPassword)
                                            theirs.txtPalavraPasse->setText(QLatin1String(c.otherPassword));
                                    },
                                    [&](frmAddEditEmail &editor) {
                                        // With no server of its own, this copy changes only the
                                        // user name, so its edit and the other copy's touch
                                        // different fields.
                                        if (c.myServer)
                                            editor.txtServerName->setText(QLatin1String(c.myServer));
                                        else
                                            editor.txtUsername->setText(QStringLiteral("ana"));
                                    },
                                    c.choice);

    // In SameFieldKeepStored the other copy writes pop.b.pt and this copy pop.c.pt. Keeping the
    // stored row leaves pop.b.pt, with the user name and password unchanged.
    EXPECT_EQ(stored(),
              (QStringList{QLatin1String(c.server), QLatin1String(c.user), QLatin1String(c.password)}));
    EXPECT_EQ(mine->isVisible(), c.editorStays);
    if (c.editorStays) {
        // After GoBack the editor still shows this copy's unsaved server, pop.c.pt in the only
        // such case.
        EXPECT_EQ(mine->txtServerName->text(), QLatin1String(c.myServer));
    }
}

// In PasswordChangedKeepMine the other copy sets pw2 and this copy changes only the user name.
// KeepMine then stores ana together with pw2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailEditedInBoth,
    ::testing::Values(
        // An empty password box keeps the password stored when he writes, not the one he loaded.
        MailCase{"PasswordChangedKeepMine", nullptr, "pw2", nullptr, Choice::KeepMine, "pop.a.pt", "ana",
                 "pw2", false},
        MailCase{"SameFieldKeepMine", "pop.b.pt", nullptr, "pop.c.pt", Choice::KeepMine, "pop.c.pt",
                 "user-ana@a.pt", "pw", false},
        MailCase{"SameFieldKeepStored", "pop.b.pt", nullptr, "pop.c.pt", Choice::KeepStored, "pop.b.pt",
                 "user-ana@a.pt", "pw", false},
        MailCase{"SameFieldGoBack", "pop.b.pt", nullptr, "pop.c.pt", Choice::GoBack, "pop.b.pt",
                 "user-ana@a.pt", "pw", true}),
    [](const auto &info) { return std::string(info.param.label); });

// Deleted by the other copy, or given to another user: said to be gone, and
// nothing is written.
TEST_F(MailInTwoCopies, AnAccountGoneMeanwhileIsSaidToBeGone)
{
    // The same steps run for both ways the account leaves this user: cmdUpdateEmails hands it to
    // user 7, and cmdEliminarEmail deletes it by its id.
    for (const char *change : {"cmdUpdateEmails", "cmdEliminarEmail"}) {
        SCOPED_TRACE(change);
        MsgBox::setTestDouble(true);
        // A new account per pass, with the command in its address, so the two passes never share a
        // row.
        account = addAccount(QLatin1String(change) + QStringLiteral("@a.pt"), QStringLiteral("pop.a.pt"));
        auto mine = openEditor();
        {
            // The other copy exists only inside this block, so its change is done before this
            // copy's OK.
            OtherCopy other;
            DE::instance().run(change,
                               {QString::number(change == QLatin1String("cmdEliminarEmail") ? account : 7)});
        }
        mine->txtUsername->setText(QStringLiteral("ana"));

        mine->cmdOk_Click();

        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2605));
        EXPECT_FALSE(mine->isVisible());
        // No row carries the new user name, so the OK wrote nothing once it found the account
        // gone.
        EXPECT_EQ(DE::instance()
                      .cn.statement("SELECT ID FROM TblEmails WHERE Username = 'ana'")
                      .fetchAll()
                      .RecordCount(),
                  0);
    }
}

// --- tasks: one task changed in the task editors of two copies ---

struct TaskCase
{
    const char *label;
    bool sameField; // this copy changes the text too, else the date
    Choice choice;
    const char *stored; // "text date time kind owner" afterwards
    bool editorStays;
};

void PrintTo(const TaskCase &c, std::ostream *os)
{
    *os << c.label;
}

class TasksInTwoCopies : public TasksTest
{
  protected:
    // Opened from a row read earlier: the editor shows the task as stored.
    std::unique_ptr<frmAddEditTarefa> openEditor()
    {
        state().ModoTarefa = QStringLiteral("Edit");
        auto editor = std::make_unique<frmAddEditTarefa>(main.get());
        // setTarefa gets a row holding only the id and a text that differs from the stored
        // Dentist. An editor that shows Dentist has therefore read the task again.
        editor->Load();
        TaskRow task;
        task.ID = id;
        task.Tarefa = QStringLiteral("read before");
        EXPECT_TRUE(editor->setTarefa(task));
        editor->show();
        return editor;
    }

    void SetUp() override
    {
        TasksTest::SetUp();
        // Every case starts from this task. When sameField is false, this copy moves it from two
        // to three days ahead, the later date in OtherFieldKeepMine's expected row.
        id = addTask(QStringLiteral("Dentist"), today.addDays(2), QTime(14, 0), Semanal);
    }

    qint64 id = 0;
};

class TaskEditedInBoth : public TasksInTwoCopies, public ::testing::WithParamInterface<TaskCase>
{
};

TEST_P(TaskEditedInBoth, AskAndDoWhatTheUserChose)
{
    const TaskCase &c = GetParam();
    auto mine = editInBoth<frmAddEditTarefa>(
        [this] { return openEditor(); },
        [](frmAddEditTarefa &theirs) {
            // The other copy always changes the text, so sameField alone decides whether the two
            // edits touch the same field.
            theirs.txtTarefa->setPlainText(QStringLiteral("Dentist, bring the card"));
        },
        [&](frmAddEditTarefa &editor) {
            // Shown as stored when it opened, not as its opener read it.
            EXPECT_EQ(editor.txtTarefa->toPlainText(), QStringLiteral("Dentist"));
            if (c.sameField)
                editor.txtTarefa->setPlainText(QStringLiteral("Dentist at the new address"));
            else
                editor.DataTarefa->setDate(today.addDays(3));
        },
        c.choice);

    EXPECT_EQ(storedTasks(), QStringList{QString::fromUtf8(c.stored)});
    EXPECT_EQ(mine->isVisible(), c.editorStays);
    // saved() must be true only when this copy's version was written, which here only KeepMine
    // does.
    EXPECT_EQ(mine->saved(), c.choice == Choice::KeepMine);
    if (c.editorStays) {
        EXPECT_EQ(mine->txtTarefa->toPlainText(), QStringLiteral("Dentist at the new address"));
    }
}

// OtherFieldKeepStored shows that KeepStored drops this copy's date change as well, not only the
// fields both copies changed.
INSTANTIATE_TEST_SUITE_P(Cases, TaskEditedInBoth,
                         ::testing::Values(TaskCase{"OtherFieldKeepMine", false, Choice::KeepMine,
                                                    "Dentist, bring the card 2026-03-13 14:00 3 0", false},
                                           TaskCase{"OtherFieldKeepStored", false, Choice::KeepStored,
                                                    "Dentist, bring the card 2026-03-12 14:00 3 0", false},
                                           TaskCase{"SameFieldKeepMine", true, Choice::KeepMine,
                                                    "Dentist at the new address 2026-03-12 14:00 3 0", false},
                                           TaskCase{"SameFieldKeepStored", true, Choice::KeepStored,
                                                    "Dentist, bring the card 2026-03-12 14:00 3 0", false},
                                           TaskCase{"SameFieldGoBack", true, Choice::GoBack,
                                                    "Dentist, bring the card 2026-03-12 14:00 3 0", true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(TasksInTwoCopies, AnUnchangedTaskSavesWithoutAQuestion)
{
    auto mine = openEditor();
    {
        OtherCopy other(mine.get());
        auto theirs = openEditor();
        theirs->cmdOk_Click(); // written as it was
        // Another task is added so the check below also shows that this copy's OK leaves other
        // rows alone.
        addTask(QStringLiteral("Another"), today.addDays(4), QTime(8, 0));
    }
    mine->txtTarefa->setPlainText(QStringLiteral("Dentist at five"));

    mine->cmdOk_Click();

    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(mine->saved());
    // Both tasks are listed: the edited one with only its text changed, then the one the other
    // copy added.
    EXPECT_EQ(storedTasks(),
              (QStringList{"Dentist at five 2026-03-12 14:00 3 0", "Another 2026-03-14 08:00 1 0"}));
}

} // namespace
