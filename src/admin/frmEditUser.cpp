#include "admin/frmEditUser.h"

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/Passwords.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

frmEditUser::frmEditUser(QWidget *parent) : UserForm(parent, QStringLiteral("frmEditUser"), 720, 4980)
{
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    ComboUsers = new ComboBox(this);
    ComboUsers->setObjectName(QStringLiteral("ComboUsers"));
    ComboUsers->setTypingIgnored(true);
    Label5->setGeometry(Twips::rect(240, 270, 2400, 255));
    ComboUsers->setGeometry(Twips::rect(2760, 240, 3600, 315));
    // The user is chosen first.
    setTabOrder(ComboUsers, txtUser);
    ComboUsers->setFocus();

    connect(ComboUsers, &ComboBox::Click, this, &frmEditUser::ComboUsers_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmEditUser::cmdOk_Click);
}

void frmEditUser::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setCaptions(104);
    Label5->setText(textOrEmpty(105));
    centrarNoEcra(this);
    listarUtilizadores(ComboUsers);
    ComboUsers->setListIndex(0);
    // The only user must keep the rights that let him manage the book.
    if (ComboUsers->ListCount() == 1) {
        for (QCheckBox *box : gestao())
            box->setEnabled(false);
    }
}

void frmEditUser::ComboUsers_Click()
{
    txtPass1->clear();
    txtPass2->clear();
    try {
        const Recordset user = DE::instance().run(
            "cmdEditarUser", {QString::number(ComboUsers->ItemData(ComboUsers->ListIndex()))});
        if (user.RecordCount() == 0)
            return;
        txtUser->setText(user.textOrEmpty(QStringLiteral("Utilizador")));
        showRights(user);
    } catch (const std::exception &error) {
        reportFailure(error);
    }
}

void frmEditUser::cmdOk_Click()
{
    const int index = ComboUsers->ListIndex();
    if (index < 0 || !passwordsMatch())
        return;
    const qint64 id = ComboUsers->ItemData(index);
    const QString name = txtUser->text();
    // Keeping the name never conflicts, even with an older double of it.
    if (name != ComboUsers->List(index) && (!nameTypable() || !nameFree(id)))
        return;
    try {
        DE &de = DE::instance();
        QString pass;
        if (txtPass1->text().isEmpty()) {
            // Unchanged: the stored value goes back as it is.
            pass = de.run("cmdEditarUser", {QString::number(id)}).textOrEmpty(QStringLiteral("Pass"));
        } else {
            pass = Passwords::hashPassword(txtPass1->text());
            if (pass.isEmpty())
                throw WordedError(textOrEmpty(2463)); // "The password could not be stored."
        }
        de.run("cmdUpdateUser", QStringList{name, pass} + rights() + QStringList{QString::number(id)});
    } catch (const std::exception &error) {
        reportFailure(error);
        return;
    }

    // The running program follows the logged-in user's new name and tray lock;
    // his other rights count from his next login.
    SharedState &s = state();
    if (QString::number(id) == s.IDUtilizador) {
        s.UtilizadorActual = name;
        s.PermSystemTray = cbSystemTray->isChecked();
        if (Main *main = Main::instance())
            main->Actualizar_Titulo();
    }
    close();
}
