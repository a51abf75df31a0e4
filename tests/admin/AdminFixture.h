#pragma once

// A program folder with the main window started as the program starts it and
// the windows of this area registered.

#include "admin/Admin.h"
#include "admin/frmOpcoes.h"
#include "shell/MainFixture.h"
#include "shell/core/Settings.h"
#include "shell/core/Texts.h"

#include <QApplication>
#include <QPointer>

class AdminTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerAdmin();
        neighbours().Retomar_Notificacao_Email = [this] { ++resumed; };
        start();
    }

    void TearDown() override
    {
        closeOptions();
        MainWindowTest::TearDown();
    }

    // Opens the options dialog from the Options command.
    frmOpcoes &openOptions()
    {
        neighbours().opcoes(false);
        frmOpcoes *dialog = frmOpcoes::instance();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    void closeOptions()
    {
        if (QPointer<frmOpcoes> dialog = frmOpcoes::instance()) {
            dialog->cmdCancelar->setEnabled(true);
            dialog->close();
            delete dialog.data();
        }
    }

    // The control's own switch, whether or not its page is the one in view.
    static bool ownEnabled(const QWidget *control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

    static bool optionsOpen() { return frmOpcoes::instance() && frmOpcoes::instance()->isVisible(); }

    QString ini(const QString &section, const char *key) const
    {
        return Profile::read(filePath(QStringLiteral("config.ini")), section, QLatin1String(key));
    }

    static QString configRow(const char *column)
    {
        return DE::instance().run("cmdVerConfig").text(QLatin1String(column));
    }

    // The texts of the message boxes shown so far.
    static QStringList messages()
    {
        QStringList texts;
        for (const MsgBox::Shown &box : MsgBox::shown())
            texts << box.text;
        return texts;
    }

    int resumed = 0;
};
