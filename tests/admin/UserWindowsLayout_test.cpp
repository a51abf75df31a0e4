// The user windows as a person meets them: the order in which Tab visits the
// controls, controls that fit their window without covering each other, and a
// picture of each window in English and Portuguese (kept with ZEMBRA_SHOTS).

#include "admin/UsersFixture.h"
#include "admin/frmDeleteUser.h"
#include "admin/frmEditUser.h"
#include "admin/frmNovoUser.h"
#include "support/WindowLayout.h"

#include <gtest/gtest.h>

namespace {

// The user windows opened over a running main window, with Ana logged in and holding every right.
class UserWindowsLayout : public UsersTest
{
  protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // The main window starts before any user exists; the two users are added afterwards.
        start();
        const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
        addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
        // Only the shared state is set, as logIn does; no login window is shown.
        logIn(QStringLiteral("Ana"), ana);
    }

    // The order Tab must follow in both the new-user and the edit-user dialog; the edit dialog
    // puts its user list in front.
    static QStringList userFields()
    {
        return {
            QStringLiteral("txtUser"),     QStringLiteral("txtPass1"),       QStringLiteral("txtPass2"),
            QStringLiteral("cbAdicionar"), QStringLiteral("cbEditar"),       QStringLiteral("cbEliminar"),
            QStringLiteral("cbGrupos"),    QStringLiteral("cbUtilizadores"), QStringLiteral("cbSystemTray"),
            QStringLiteral("cmdOk"),       QStringLiteral("cmdCancelar")};
    }
};

TEST_F(UserWindowsLayout, TabVisitsTheControlsInReadingOrder)
{
    {
        // The login window is built without a parent, as a top-level window of its own.
        frmLogin login;
        login.txtUser->setText(QStringLiteral("Ana"));
        expectTabOrder(&login, {QStringLiteral("txtUser"), QStringLiteral("txtPass"), QStringLiteral("cmdOk"),
                                QStringLiteral("cmdCancelar")});
        login.hide();
    }
    {
        frmNovoUser dialog(main.get());
        dialog.txtUser->setText(QStringLiteral("Eva"));
        expectTabOrder(&dialog, userFields());
    }
    {
        frmEditUser dialog(main.get());
        // The edit dialog starts from its user list, then follows the same fields as a new user.
        expectTabOrder(&dialog, QStringList{QStringLiteral("ComboUsers")} + userFields());
    }
    {
        frmDeleteUser dialog(main.get());
        expectTabOrder(
            &dialog, {QStringLiteral("ComboUsers"), QStringLiteral("cmdOk"), QStringLiteral("cmdCancelar")});
    }
}

TEST_F(UserWindowsLayout, EveryWindowFitsItsCaptionsAndPaintsInEachLanguage)
{
    inEveryLanguage([&](const QString &suffix) {
        {
            // The current user is cleared so that the window opens as at start-up, then restored
            // so the unlock case below can show that user's name.
            const QString user = state().UtilizadorActual;
            state().UtilizadorActual.clear();
            frmLogin login;
            login.show();
            expectControlsFit(&login);
            // The title is expected to be the same literal in every language.
            EXPECT_EQ(login.windowTitle(), QStringLiteral("Zembra - Login"));
            // The caption is text 90 with a colon added by withColon.
            EXPECT_EQ(login.Label2->text(), withColon(Ler_Texto(90)));
            shoot(&login, QStringLiteral("frmLogin-startup") + suffix);
            login.hide();
            state().UtilizadorActual = user;
        }
        {
            frmLogin login;
            // The unlock form: the current user's name fixed and greyed out, a password typed.
            // Only its picture is taken, with no fit check.
            login.txtUser->setText(state().UtilizadorActual);
            login.txtUser->setEnabled(false);
            login.txtPass->setText(QStringLiteral("secret"));
            shoot(&login, QStringLiteral("frmLogin-unlock") + suffix);
            login.hide();
        }
        {
            frmNovoUser dialog(main.get());
            dialog.show();
            expectControlsFit(&dialog);
            // Each dialog is checked for fit, for one caption read from the texts, and for a
            // picture named after the class and the language.
            EXPECT_EQ(dialog.cbSystemTray->text(), Ler_Texto(92));
            shoot(&dialog, QStringLiteral("frmNovoUser") + suffix);
        }
        {
            frmEditUser dialog(main.get());
            dialog.show();
            expectControlsFit(&dialog);
            EXPECT_EQ(dialog.Label5->text(), Ler_Texto(105));
            shoot(&dialog, QStringLiteral("frmEditUser") + suffix);
        }
        {
            frmDeleteUser dialog(main.get());
            dialog.show();
            expectControlsFit(&dialog);
            EXPECT_EQ(dialog.Label1->text(), Ler_Texto(109));
            shoot(&dialog, QStringLiteral("frmDeleteUser") + suffix);
        }
    });
}

} // namespace
