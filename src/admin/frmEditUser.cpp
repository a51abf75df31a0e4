/*
 * Edits an existing user on the shared user layout, with a list of all users added above it.
 * Choosing a user loads his row into m_user and fills the name and rights boxes. OK checks the
 * name and passwords, then passes the new values to storeEdited together with m_user, which
 * decides whether to write them over the row as it was loaded. After a write, or when the stored
 * row is kept, the running program updates its current name and tray lock if the edited user is
 * the one logged in.
 */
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
    // Emptied before loading, so a load that throws leaves no earlier user's row for OK to write
    // over.
    m_user = LoadedRow();
    try {
        // The row is read by the id kept as item data of the chosen entry; OK later takes Pass
        // from it and hands it to storeEdited as the row seen when the user was chosen.
        m_user =
            LoadedRow("cmdEditarUser", {QString::number(ComboUsers->ItemData(ComboUsers->ListIndex()))},
                      {QStringLiteral("Utilizador"), QStringLiteral("Pass"), QStringLiteral("SystemTray"),
                       QStringLiteral("Adicionar"), QStringLiteral("Editar"), QStringLiteral("Eliminar"),
                       QStringLiteral("Grupos"), QStringLiteral("Utilizadores")});
        const Recordset &user = m_user.row();
        // A user removed meanwhile leaves the name and rights boxes as they were, with only the
        // passwords cleared.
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
    LoadedRow::Outcome outcome = LoadedRow::Outcome::Gone;
    // The values the store lambda actually wrote: index 0 is the name, index 2 the first of
    // rights(), which the column order above places as SystemTray.
    QStringList written;
    try {
        DE &de = DE::instance();
        QString pass;
        if (txtPass1->text().isEmpty()) {
            // Unchanged: the stored value goes back as it is (as stored when
            // written, should another copy have changed it meanwhile).
            pass = m_user.text(QStringLiteral("Pass"));
        } else {
            // An empty hash counts as a failure: the throw is reported below and nothing is
            // stored.
            pass = Passwords::hashPassword(txtPass1->text());
            if (pass.isEmpty())
                throw WordedError(textOrEmpty(2463)); // "The password could not be stored."
        }
        // The lambda performs the write when storeEdited calls it, with the user's id appended as
        // the last parameter, and records the values it wrote.
        outcome = storeEdited(m_user, QStringList{name, pass} + rights(), [&](const QStringList &values) {
            de.run("cmdUpdateUser", values + QStringList{QString::number(id)});
            written = values;
        });
    } catch (const std::exception &error) {
        reportFailure(error);
        return;
    }
    // WentBack leaves the form open; every other outcome ends in close().
    switch (outcome) {
    case LoadedRow::Outcome::WentBack:
        return;
    case LoadedRow::Outcome::Gone:
        MsgBox::show(textOrEmpty(2604), MsgBox::OK, MsgBox::Critical);
        break;
    case LoadedRow::Outcome::Written:
        followCurrentUser(id, written[0], written[2] == QLatin1String("1"));
        break;
    // The stored row, not the typed values, is what now holds, so the running program follows the
    // stored name and tray flag.
    case LoadedRow::Outcome::KeptStored: {
        const Recordset &stored = m_user.stored();
        followCurrentUser(id, stored.textOrEmpty(QStringLiteral("Utilizador")),
                          stored.textOrEmpty(QStringLiteral("SystemTray")) == QLatin1String("1"));
        break;
    }
    }
    close();
}

void frmEditUser::followCurrentUser(qint64 id, const QString &name, bool tray)
{
    // His other rights count from his next login.
    SharedState &s = state();
    // IDUtilizador is held as text, so the id is compared in its decimal form.
    if (QString::number(id) == s.IDUtilizador) {
        s.UtilizadorActual = name;
        s.PermSystemTray = tray;
        // The title is refreshed so it shows the new name.
        if (Main *main = Main::instance())
            main->Actualizar_Titulo();
    }
}
