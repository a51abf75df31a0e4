/*
 * Dialog that deletes a user chosen from the list of all users. cmdOk_Click checks whether the
 * user has tasks or memos and chooses one of two paths. Deleting another user can first ask before
 * removing those records, then deletes his account and mail records and makes his groups shared.
 * Deleting oneself, allowed only when a single user is listed, gives everything he owned to owner
 * 0 and resets the session to the no-user state. Each path writes inside one Transaction, then
 * refreshes the main window and closes. Any exception is reported, and the dialog stays open.
 */
#include "admin/frmDeleteUser.h"

#include "admin/UserForm.h"

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/UserSettings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

namespace {

// Groups of nobody are shared: a group left to a deleted user would hide its
// contacts from everyone.
void partilharGrupos(const QString &owner)
{
    DE &de = DE::instance();
    // The rows are filtered again in code: only those whose IdUtilizador text equals owner exactly
    // get owner 0.
    const Recordset groups = de.run("cmdListarGrupos", {owner});
    const int ownerColumn = groups.column(QStringLiteral("IdUtilizador"));
    const int idColumn = groups.column(QStringLiteral("ID"));
    for (int row = 0; row < groups.RecordCount(); ++row) {
        if (groups.text(row, ownerColumn) == owner)
            de.run("cmdUpdateGrupoUser", {QStringLiteral("0"), groups.text(row, idColumn)});
    }
}

} // namespace

frmDeleteUser::frmDeleteUser(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmDeleteUser"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboUsers = new ComboBox(this);
    ComboUsers->setObjectName(QStringLiteral("ComboUsers"));
    // Only listed users can be chosen.
    ComboUsers->setTypingIgnored(true);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    Label1->setGeometry(Twips::rect(240, 240, 4320, 255));
    ComboUsers->setGeometry(Twips::rect(240, 540, 4320, 315));
    cmdOk->setGeometry(Twips::rect(1800, 1080, 1275, 375));
    cmdCancelar->setGeometry(Twips::rect(3285, 1080, 1275, 375));
    setFixedSize(Twips::size(4800, 1680));

    connect(cmdOk, &QPushButton::clicked, this, &frmDeleteUser::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmDeleteUser::cmdCancelar_Click);
}

void frmDeleteUser::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    listarUtilizadores(ComboUsers);
    ComboUsers->setListIndex(0);
    setWindowTitle(textOrEmpty(108));
    Label1->setText(textOrEmpty(109));
    cmdCancelar->setText(textOrEmpty(43));
    centrarNoEcra(this);
}

void frmDeleteUser::cmdOk_Click()
{
    const int index = ComboUsers->ListIndex();
    if (index < 0)
        return;
    const QString id = QString::number(ComboUsers->ItemData(index));
    // IDs are compared as text: the combo's number is formatted and matched against the session's
    // IDUtilizador string.
    const bool proprio = id == state().IDUtilizador;
    // Example: with A and B listed and A logged in, choosing A is refused. With only A listed, it
    // goes ahead.
    if (proprio && ComboUsers->ListCount() > 1) {
        MsgBox::show(textOrEmpty(107), MsgBox::OK, MsgBox::Critical, textOrEmpty(108));
        return;
    }
    try {
        // The same ID fills both parameters, and any returned row sets temRegistos.
        const bool temRegistos = DE::instance().run("cmdVerificarTarefasMemos", {id, id}).RecordCount() > 0;
        if (proprio)
            eliminarProprio(id, temRegistos);
        else
            eliminarOutro(id, temRegistos);
    } catch (const std::exception &error) {
        reportFailure(error);
    }
}

void frmDeleteUser::eliminarOutro(const QString &id, bool temRegistos)
{
    // Answering anything but Yes cancels the whole delete, not only the removal of tasks and
    // memos.
    if (temRegistos && MsgBox::show(textOrEmpty(173), MsgBox::YesNo, MsgBox::Question) != MsgBox::Yes)
        return;
    DE &de = DE::instance();
    {
        // The commit is reached only if none of the statements below threw.
        Transaction transaction(de.cn);
        if (temRegistos) {
            de.run("cmdDeleteTarefasPorUtilizador", {id});
            de.run("cmdDeleteMemosPorUtilizador", {id});
        }
        de.run("cmdDeleteUser", {id});
        de.run("cmdEliminarEmailsUtilizador", {id});
        partilharGrupos(id);
        transaction.commit();
    }
    // His groups are now shared and appear in the group filter.
    if (Main *main = Main::instance()) {
        // Unlike actualizarMain, a load failure here is not caught locally. It reaches
        // cmdOk_Click's handler after the delete has been committed, and close is then skipped.
        main->ComboGrupos->Clear();
        main->ComboGrupos->AddItem(textOrEmpty(48), 0);
        Carregar_Grupos(QStringLiteral("Main"));
        main->ComboGrupos->setListIndex(0);
    }
    close();
}

void frmDeleteUser::eliminarProprio(const QString &id, bool temRegistos)
{
    DE &de = DE::instance();
    {
        // The only user leaves: what he owned belongs to nobody, as in a book without users.
        Transaction transaction(de.cn);
        if (temRegistos) {
            // These commands receive only the value 0, with no user ID.
            for (const char *command : {"cmdUpdateMemos", "cmdUpdateTarefas", "cmdUpdateEmails"})
                de.run(command, {QStringLiteral("0")});
        }
        // The groups are given to owner 0 whether or not the user had tasks or memos.
        de.run("cmdUpdateGrupos", {QStringLiteral("0")});
        de.run("cmdDeleteUser", {id});
        de.run("cmdEliminarEmailsUtilizador", {id});
        transaction.commit();
    }
    // The session is reset only after the commit: no name, no tray lock, and ID "0".
    SharedState &s = state();
    s.UtilizadorActual.clear();
    s.PermSystemTray = false;
    s.IDUtilizador = QStringLiteral("0");
    lerDefinicoesNovoUtilizador(); // the book's own settings, not his
    if (Main *main = Main::instance())
        main->Actualizar_Titulo();
    close();
}

void frmDeleteUser::cmdCancelar_Click()
{
    close();
}

void frmDeleteUser::Form_QueryUnload(bool &cancel)
{
    // The close is never cancelled, so Fechar_Dialogo runs on every close.
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
