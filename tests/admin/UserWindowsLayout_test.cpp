// The user windows as a person meets them: the order in which Tab visits the
// controls, controls that fit their window without covering each other, and a
// picture of each window in English and Portuguese (kept with ZEMBRA_SHOTS).

#include "admin/UsersFixture.h"
#include "admin/frmDeleteUser.h"
#include "admin/frmEditUser.h"
#include "admin/frmNovoUser.h"
#include "support/Screenshot.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class UserWindowsLayout : public UsersTest
{
  protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        start();
        const qint64 ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
        addUser(QStringLiteral("Bruno"), QStringLiteral("b"));
        logIn(QStringLiteral("Ana"), ana);
    }

    // Presses Tab from the first control and checks each control it reaches.
    static void expectTabOrder(QWidget *window, const QStringList &order)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget *first = window->findChild<QWidget *>(order.first());
        ASSERT_NE(first, nullptr);
        first->setFocus();
        for (int i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i % order.size()])
                << "Tab number " << i;
        }
    }

    // Every named control lies inside the window, no two overlap, and each
    // caption fits its control.
    static void expectControlsFit(QWidget *window)
    {
        const QRect inside = window->rect();
        QList<QWidget *> controls;
        for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window))
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(inside.contains(control->geometry()));
            QString caption;
            if (auto *label = qobject_cast<QLabel *>(control))
                caption = label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                caption = button->text().remove(u'&');
            const int room = control->width() - (qobject_cast<QAbstractButton *>(control) ? 24 : 0);
            EXPECT_LE(control->fontMetrics().horizontalAdvance(caption), room) << caption.toStdString();
            controls << control;
        }
        for (int i = 0; i < controls.size(); ++i) {
            for (int j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " / "
                    << controls[j]->objectName().toStdString();
        }
    }

    static void shoot(QWidget *window, const QString &name)
    {
        window->show();
        QApplication::processEvents();
        expectPaintedAndKeep(window->grab(), name);
    }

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
    for (const char *language : {"InglesUK", "PortuguesPT"}) {
        SCOPED_TRACE(language);
        state().IdiomaActual = QLatin1String(language);
        const QString suffix = u'-' + QLatin1String(language);
        {
            const QString user = state().UtilizadorActual;
            state().UtilizadorActual.clear();
            frmLogin login;
            login.show();
            expectControlsFit(&login);
            EXPECT_EQ(login.windowTitle(), QStringLiteral("Zembra - Login"));
            EXPECT_EQ(login.Label2->text(), Ler_Texto(90) + u':');
            shoot(&login, QStringLiteral("frmLogin-startup") + suffix);
            login.hide();
            state().UtilizadorActual = user;
        }
        {
            frmLogin login;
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
    }
}

} // namespace
