/*
 * Checks keyboard handling: F2 on the contact window and Esc in the contact editor. The fixture
 * opens the main window on two contacts with the first selected. It installs a modal handler that
 * counts each contact editor shown modally and closes every modal window it is given.
 */
#include "contacts/ContactWindow.h"
#include "contacts/frmAddEdit.h"

#include <QApplication>
#include <QTest>

namespace {

class Keys : public ContactWindowTest
{
  protected:
    void SetUp() override
    {
        ContactWindowTest::SetUp();
        addContact(QStringLiteral("Ana"));
        addContact(QStringLiteral("Rui"));
        Main &w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        w.ListaNomes->setListIndex(0);
        // Each modal window reaches this handler. Editors add to the count and every window is
        // closed, so one F2 press should leave the count at exactly 1.
        Forms::setModalHandler([this](QWidget *window) {
            if (qobject_cast<frmAddEdit *>(window))
                ++editors;
            window->close();
        });
    }

    int editors = 0;
};

// F2 edits the shown contact once, wherever the focus is in the window.
class F2Key : public Keys, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(F2Key, OpensTheEditorOnce)
{
    // The parameter is an object name. The control is looked up on the main window and given
    // focus, so the key press starts from that control.
    auto *control = main->findChild<QWidget *>(QString::fromLatin1(GetParam()));
    ASSERT_NE(control, nullptr);
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());

    QTest::keyClick(control, Qt::Key_F2);

    EXPECT_EQ(editors, 1);
}

INSTANTIATE_TEST_SUITE_P(Focus, F2Key, ::testing::Values("ListaNomes", "txtProcura", "ComboGrupos"));

TEST_F(Keys, EscInTheEditorKeepsWhatWasTyped)
{
    // The handler now does nothing, so the editor built directly below is the one under test and
    // stays as it is.
    Forms::setModalHandler([](QWidget *) {});
    state().ModoContacto = QStringLiteral("Add");
    frmAddEdit editor(main.get());
    editor.Load();
    editor.show();
    QApplication::setActiveWindow(&editor);
    editor.txtNome->setFocus();
    QTest::keyClicks(editor.txtNome, QStringLiteral("Maria"));

    QTest::keyClick(editor.txtNome, Qt::Key_Escape);

    // Esc must neither hide the editor nor clear the name typed into it.
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.txtNome->text(), "Maria");
}

} // namespace
