#include "contacts/frmAddEdit.h"
#include "contacts/frmFixture.h"
#include "support/TwoCopies.h"
#include "ui/MsgBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Choice = LoadedRow::Choice;

// Two copies of the program edit the same contact, Ana: the other copy
// changes Telephone 2 and presses OK first; then this copy's OK.
class ContactEditedInBoth : public DialogsTest
{
  protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        amigos = addGroup(QStringLiteral("Amigos"));
        QStringList values = contact(QStringLiteral("Ana"), amigos);
        values[2] = QStringLiteral("21 111 11 11"); // Telefone2
        values[3] = QStringLiteral("21 222 22 22"); // Fax
        ana = addContact(values);
        fillFilter();
        main->selectContactById(ana);
    }

    // Opened as the main window's Edit opens it, in the copy current now.
    std::unique_ptr<frmAddEdit> openEditor()
    {
        state().ModoContacto = QStringLiteral("Edit");
        state().IDContactoActual = ana;
        main->setEnabled(false);
        auto editor = std::make_unique<frmAddEdit>();
        editor->Load();
        editor->show();
        return editor;
    }

    QString storedColumn(int column) const { return stored(ana)[column]; }

    qint64 amigos = 0;
    qint64 ana = 0;
};

struct ContactCase
{
    const char *label;
    bool sameField; // this copy changes Telephone 2 too, else Fax
    Choice choice;
    const char *telefone2, *fax; // stored afterwards
    bool editorStays;
};

void PrintTo(const ContactCase &c, std::ostream *os)
{
    *os << c.label;
}

class ContactConflicts : public ContactEditedInBoth, public ::testing::WithParamInterface<ContactCase>
{
};

TEST_P(ContactConflicts, AskAndDoWhatTheUserChose)
{
    const ContactCase &c = GetParam();
    auto mine = editInBoth<frmAddEdit>(
        [this] { return openEditor(); },
        [](frmAddEdit &theirs) { theirs.txtTelefone2->setText(QStringLiteral("21 333 33 33")); },
        [&](frmAddEdit &editor) {
            // One window shows both copies here: this copy's panel still
            // shows Telephone 2 as it read it before.
            main->txtTelefone2->setValue(QStringLiteral("21 111 11 11"));
            if (c.sameField)
                editor.txtTelefone2->setText(QStringLiteral("21 444 44 44"));
            else
                editor.txtFax->setText(QStringLiteral("21 555 55 55"));
        },
        c.choice);

    EXPECT_EQ(storedColumn(2), QLatin1String(c.telefone2));
    EXPECT_EQ(storedColumn(3), QLatin1String(c.fax));
    EXPECT_EQ(storedColumn(0), QStringLiteral("Ana")) << "untouched columns stay";
    EXPECT_EQ(mine->isVisible(), c.editorStays);
    if (c.editorStays) {
        // Everything typed is still there.
        EXPECT_EQ(mine->txtTelefone2->text(), c.sameField ? "21 444 44 44" : "21 111 11 11");
        EXPECT_EQ(mine->txtFax->text(), c.sameField ? "21 222 22 22" : "21 555 55 55");
        return;
    }
    // The main window shows the contact as stored.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(selectedContact(), ana);
    EXPECT_EQ(main->txtTelefone2->value(), QLatin1String(c.telefone2));
    EXPECT_EQ(main->txtFax->value(), QLatin1String(c.fax));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactConflicts,
    ::testing::Values(
        // His version over the row as stored: the other copy's Telephone 2 stays.
        ContactCase{"OtherFieldKeepMine", false, Choice::KeepMine, "21 333 33 33", "21 555 55 55", false},
        ContactCase{"OtherFieldKeepStored", false, Choice::KeepStored, "21 333 33 33", "21 222 22 22", false},
        ContactCase{"OtherFieldGoBack", false, Choice::GoBack, "21 333 33 33", "21 222 22 22", true},
        ContactCase{"SameFieldKeepMine", true, Choice::KeepMine, "21 444 44 44", "21 222 22 22", false},
        ContactCase{"SameFieldKeepStored", true, Choice::KeepStored, "21 333 33 33", "21 222 22 22", false},
        ContactCase{"SameFieldGoBack", true, Choice::GoBack, "21 333 33 33", "21 222 22 22", true}),
    [](const auto &info) { return std::string(info.param.label); });

// Back in the editor, a second OK asks again; keeping his version then saves it.
TEST_F(ContactEditedInBoth, AfterGoingBackOkAsksAgain)
{
    auto mine = editInBoth<frmAddEdit>(
        [this] { return openEditor(); },
        [](frmAddEdit &theirs) { theirs.txtTelefone2->setText(QStringLiteral("21 333 33 33")); },
        [](frmAddEdit &editor) { editor.txtTelefone2->setText(QStringLiteral("21 444 44 44")); },
        Choice::GoBack);
    ASSERT_TRUE(mine->isVisible());

    answerChangedMeanwhile(Choice::KeepMine);
    mine->cmdOk_Click();

    EXPECT_EQ(changedMeanwhileAsked(), 2);
    EXPECT_FALSE(mine->isVisible());
    EXPECT_EQ(storedColumn(2), QStringLiteral("21 444 44 44"));
}

// The other copy opened the contact too, but pressed OK on it unchanged (or
// changed another contact): the row is as this copy loaded it, and OK saves
// without a question.
TEST_F(ContactEditedInBoth, AnUnchangedRowSavesWithoutAQuestion)
{
    const qint64 bruno = addContact(QStringLiteral("Bruno"), amigos);
    auto mine = openEditor();
    {
        OtherCopy other(mine.get());
        auto theirs = openEditor();
        theirs->cmdOk_Click();
        QStringList values = contact(QStringLiteral("Bruno"), amigos);
        values[2] = QStringLiteral("21 999 99 99");
        DE::instance().run("cmdUpdateNome", values << QString::number(bruno));
    }
    mine->txtFax->setText(QStringLiteral("21 555 55 55"));

    mine->cmdOk_Click();

    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_FALSE(mine->isVisible());
    EXPECT_EQ(storedColumn(3), QStringLiteral("21 555 55 55"));
    EXPECT_EQ(main->txtFax->value(), QStringLiteral("21 555 55 55"));
}

// Deleted by the other copy: the "no longer exists" message, as before.
TEST_F(ContactEditedInBoth, AContactDeletedByTheOtherCopyIsSaidToBeGone)
{
    auto mine = openEditor();
    {
        OtherCopy other;
        DE::instance().run("cmdEliminarNome", {QString::number(ana)});
    }
    mine->txtFax->setText(QStringLiteral("21 555 55 55"));

    mine->cmdOk_Click();

    EXPECT_EQ(changedMeanwhileAsked(), 0);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2046));
    EXPECT_FALSE(mine->isVisible());
    EXPECT_EQ(contactCount(), 0);
}

} // namespace
