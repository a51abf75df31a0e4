#include "admin/frmNovoUser.h"

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/Passwords.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"

frmNovoUser::frmNovoUser(QWidget *parent) : UserForm(parent, QStringLiteral("frmNovoUser"), 240, 4500)
{
    connect(cmdOk, &QPushButton::clicked, this, &frmNovoUser::cmdOk_Click);
}

void frmNovoUser::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setCaptions(89);
    centrarNoEcra(this);
    try {
        if (DE::instance().run("cmdVerUsers").RecordCount() > 0)
            return;
    } catch (const std::exception &) {
        return; // the checks of OK run again when it is pressed
    }
    // The first user manages the book: he needs every right but the tray lock.
    txtUser->setText(QStringLiteral("Admin"));
    txtUser->end(false);
    for (QCheckBox *box : gestao()) {
        box->setChecked(true);
        box->setEnabled(false);
    }
}

void frmNovoUser::cmdOk_Click()
{
    if (!nameTypable() || !passwordsMatch() || !nameFree(0))
        return;
    const QString name = txtUser->text();
    qint64 id = 0;
    bool primeiro = false;
    try {
        const QString pass = Passwords::hashPassword(txtPass1->text());
        if (pass.isEmpty())
            throw WordedError(textOrEmpty(2463)); // "The password could not be stored."
        DE &de = DE::instance();
        // The new row and, for the first user, his taking over of the book: all or nothing.
        Transaction transaction(de.cn);
        de.run("cmdAdicionarUser", QStringList{name, pass} + rights());
        id = idExacto(name);
        primeiro = de.run("cmdVerUsers").RecordCount() == 1;
        if (primeiro) {
            const QString owner = QString::number(id);
            for (const char *command :
                 {"cmdUpdateMemos", "cmdUpdateTarefas", "cmdUpdateEmails", "cmdUpdateGrupos"})
                de.run(command, {owner});
        }
        transaction.commit();
    } catch (const std::exception &error) {
        reportFailure(error);
        return;
    }

    const QString section = QString::number(id);
    Escrever_INI(QStringLiteral("emailnotify") + section, QStringLiteral("activo"), QStringLiteral("1"));
    Escrever_INI(QStringLiteral("emailnotify") + section, QStringLiteral("minutos"), QStringLiteral("60"));
    Escrever_INI(QStringLiteral("messenger") + section, QStringLiteral("activo"), QStringLiteral("0"));

    SharedState &s = state();
    if (s.UtilizadorActual.isEmpty()) {
        // Nobody is logged in: the running program takes on the new user.
        s.UtilizadorActual = name;
        s.PermSystemTray = cbSystemTray->isChecked();
        if (Main *main = Main::instance())
            main->Actualizar_Titulo();
    }
    // He now owns the book's records, so the running program acts as him.
    if (primeiro)
        s.IDUtilizador = QString::number(id);
    close();
}
