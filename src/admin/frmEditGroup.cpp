/*
 * Dialog that changes one group in one of three ways, chosen by radio button: rename it, move its
 * contacts into another group, or give it another owner. Selecting a group reads its row by ID
 * into m_grupo. The name and owner in that row set the owner combo, and they are the values
 * renaming and owner changes start from. Those two changes go through gravar, which passes m_grupo
 * and the new values to storeEdited and acts on its Written, WentBack, Gone or KeptStored outcome.
 * Moving contacts writes directly through executar. Any change that ends the edit rebuilds the
 * main window's filter and closes the dialog.
 */
#include "admin/frmEditGroup.h"

#include "admin/GroupDialogs.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

frmEditGroup::frmEditGroup(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmEditGroup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    auto combo = [this](const char *name) {
        auto *box = new ComboBox(this);
        box->setObjectName(QLatin1String(name));
        // Only listed entries can be chosen.
        box->setTypingIgnored(true);
        return box;
    };
    auto option = [this](const char *name) {
        auto *button = new QRadioButton(this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    // Buttons made here never become the default on focus; only cmdOk is made the default below.
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboGrupos = combo("ComboGrupos");
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    OptionRenomear = option("OptionRenomear");
    txtRenomearGrupo = new QLineEdit(this);
    txtRenomearGrupo->setObjectName(QStringLiteral("txtRenomearGrupo"));
    OptionMover = option("OptionMover");
    ComboGrupos2 = combo("ComboGrupos2");
    // Both combos stay disabled until their option is chosen. No option starts checked, so OK
    // starts disabled as well.
    ComboGrupos2->setEnabled(false);
    OptionChangeUser = option("OptionChangeUser");
    ComboUsers = combo("ComboUsers");
    ComboUsers->setEnabled(false);
    cmdCriarUtilizador = button("cmdCriarUtilizador");
    cmdOk = button("cmdOk");
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdOk->setDefault(true);
    cmdOk->setEnabled(false);
    cmdCancelar = button("cmdCancelar");

    Label1->setGeometry(Twips::rect(120, 120, 5175, 240));
    ComboGrupos->setGeometry(Twips::rect(120, 360, 5175, 315));
    Line1->setGeometry(Twips::rect(120, 840, 5175, 30));
    OptionRenomear->setGeometry(Twips::rect(120, 1020, 5175, 255));
    txtRenomearGrupo->setGeometry(Twips::rect(360, 1320, 4935, 315));
    OptionMover->setGeometry(Twips::rect(120, 1800, 5175, 255));
    ComboGrupos2->setGeometry(Twips::rect(360, 2100, 4935, 315));
    OptionChangeUser->setGeometry(Twips::rect(120, 2580, 5175, 255));
    ComboUsers->setGeometry(Twips::rect(360, 2880, 3615, 315));
    cmdCriarUtilizador->setGeometry(Twips::rect(4095, 2880, 1200, 315));
    cmdOk->setGeometry(Twips::rect(2775, 3420, 1200, 375));
    cmdCancelar->setGeometry(Twips::rect(4095, 3420, 1200, 375));
    setFixedSize(Twips::size(5415, 3960));
    const QList<QWidget *> tabOrder = {ComboGrupos,  OptionRenomear,   txtRenomearGrupo, OptionMover,
                                       ComboGrupos2, OptionChangeUser, ComboUsers,       cmdCriarUtilizador,
                                       cmdOk,        cmdCancelar};
    // Each control is chained to the next: ten widgets give nine setTabOrder calls.
    for (int i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    // Each selection in ComboGrupos reloads m_grupo from the database.
    connect(ComboGrupos, &ComboBox::Click, this, &frmEditGroup::ComboGrupos_Click);
    connect(OptionRenomear, &QRadioButton::clicked, this, &frmEditGroup::OptionRenomear_Click);
    connect(OptionMover, &QRadioButton::clicked, this, &frmEditGroup::OptionMover_Click);
    connect(OptionChangeUser, &QRadioButton::clicked, this, &frmEditGroup::OptionChangeUser_Click);
    connect(txtRenomearGrupo, &QLineEdit::textChanged, this, &frmEditGroup::txtRenomearGrupo_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmEditGroup::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmEditGroup::cmdCancelar_Click);
    connect(cmdCriarUtilizador, &QPushButton::clicked, this, &frmEditGroup::cmdCriarUtilizador_Click);
}

void frmEditGroup::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(122));
    Label1->setText(textOrEmpty(123));
    OptionRenomear->setText(textOrEmpty(124));
    OptionMover->setText(textOrEmpty(116));
    OptionChangeUser->setText(textOrEmpty(273));
    cmdCancelar->setText(textOrEmpty(43));
    cmdCriarUtilizador->setText(textOrEmpty(130));
    try {
        Carregar_Grupos(QStringLiteral("frmEditGroup"));
        ComboGrupos->setListIndex(0); // shows its owner
        Carregar_Grupos(QStringLiteral("frmEditGroup2"));
        ComboGrupos2->setListIndex(0);
    } catch (const DbError &error) {
        reportFailure(error);
    }
    // Without a group there is nothing to change.
    if (ComboGrupos->ListCount() == 0) {
        for (QWidget *control :
             {static_cast<QWidget *>(OptionRenomear), static_cast<QWidget *>(txtRenomearGrupo),
              static_cast<QWidget *>(OptionMover), static_cast<QWidget *>(OptionChangeUser)})
            control->setEnabled(false);
    }
    GroupDialogs::centrar(this, parentWidget());
}

void frmEditGroup::Form_Activate()
{
    // Also after the user dialog: the new user is offered.
    try {
        // This runs on every activation, not only the first.
        Carregar_Utilizadores(QStringLiteral("frmEditGroup"));
    } catch (const DbError &) {
        // A message here would take the activation and come back at once;
        // the list keeps what it had.
    }
    // The owner is looked up again in the reloaded list.
    mostrarDono();
}

void frmEditGroup::ComboGrupos_Click()
{
    // The columns the dialog writes, as the user sees them now.
    m_grupo = LoadedRow();
    try {
        const qint64 grupo = GroupDialogs::idSeleccionado(ComboGrupos);
        if (grupo >= 0)
            m_grupo = LoadedRow("cmdVerGrupo", {QString::number(grupo)},
                                {QStringLiteral("NomeGrupo"), QStringLiteral("IdUtilizador")});
    } catch (const DbError &) {
        // Not loaded: OK says the group is gone.
    }
    mostrarDono();
}

bool frmEditGroup::gravar(qint64 grupo, const QString &nome, qint64 dono,
                          const std::function<void(const QStringList &values)> &store)
{
    LoadedRow::Outcome outcome = LoadedRow::Outcome::WentBack;
    // A DbError from storeEdited or from store is shown by executar, and the dialog stays open.
    if (!GroupDialogs::executar(275, [&] {
            outcome = storeEdited(m_grupo, {nome, QString::number(dono)}, store);
        }))
        return false;
    // Only Written returns true, and the caller then refreshes and closes. Gone and KeptStored
    // refresh and close here, but return false so the caller does nothing more. WentBack returns
    // false and leaves the dialog open.
    switch (outcome) {
    case LoadedRow::Outcome::Written:
        return true;
    case LoadedRow::Outcome::WentBack:
        return false;
    case LoadedRow::Outcome::Gone:
        // The group's ID is placed into the message text through arg.
        MsgBox::show(textOrEmpty(2461).arg(grupo), MsgBox::OK, MsgBox::Critical);
        break;
    case LoadedRow::Outcome::KeptStored:
        break;
    }
    // The main window shows the groups as stored.
    GroupDialogs::actualizarMain();
    close();
    return false;
}

void frmEditGroup::mostrarDono()
{
    // As the group was read by its ID when it was selected: another group of
    // the same name may have another owner. Shared when it could not be read.
    const qint64 dono = m_grupo.text(QStringLiteral("IdUtilizador")).toLongLong();
    // When no entry carries that ID, the first entry is shown, or nothing if the list is empty.
    if (!GroupDialogs::seleccionarPorId(ComboUsers, dono))
        ComboUsers->setListIndex(ComboUsers->ListCount() > 0 ? 0 : -1);
}

void frmEditGroup::OptionChangeUser_Click()
{
    ComboUsers->setEnabled(true);
    ComboGrupos2->setEnabled(false);
    txtRenomearGrupo->setEnabled(false);
    // Moving and changing the owner enable OK without conditions, because their combos supply the
    // value.
    cmdOk->setEnabled(true);
}

void frmEditGroup::OptionMover_Click()
{
    ComboUsers->setEnabled(false);
    ComboGrupos2->setEnabled(true);
    txtRenomearGrupo->setEnabled(false);
    cmdOk->setEnabled(true);
    ComboGrupos2->setFocus();
}

void frmEditGroup::OptionRenomear_Click()
{
    ComboUsers->setEnabled(false);
    ComboGrupos2->setEnabled(false);
    txtRenomearGrupo->setEnabled(true);
    // This only ever disables OK: a non-empty leftover name leaves OK as it was.
    if (GroupDialogs::nomeGrupo(txtRenomearGrupo->text()).isEmpty())
        cmdOk->setEnabled(false);
    txtRenomearGrupo->setFocus();
}

void frmEditGroup::txtRenomearGrupo_Change()
{
    // The text is trimmed, so a name made only of blanks keeps OK disabled.
    cmdOk->setEnabled(!GroupDialogs::nomeGrupo(txtRenomearGrupo->text()).isEmpty());
}

void frmEditGroup::cmdOk_Click()
{
    const qint64 grupo = GroupDialogs::idSeleccionado(ComboGrupos);
    if (grupo < 0)
        return;
    // At most one branch runs; with no option checked, OK does nothing.
    if (OptionRenomear->isChecked())
        renomear(grupo);
    else if (OptionMover->isChecked())
        mover(grupo);
    else if (OptionChangeUser->isChecked())
        mudarDono(grupo);
}

void frmEditGroup::renomear(qint64 grupo)
{
    const QString nome = GroupDialogs::nomeGrupo(txtRenomearGrupo->text());
    // An empty name returns silently; a name that is too long is refused by nomeAceite with a
    // message.
    if (nome.isEmpty() || !GroupDialogs::nomeAceite(nome))
        return;
    // The owner is taken unchanged from the loaded row, so only the name differs.
    const qint64 dono = m_grupo.text(QStringLiteral("IdUtilizador")).toLongLong();
    if (!gravar(grupo, nome, dono,
                [&](const QStringList &values) { GroupDialogs::renomear(grupo, values[0]); }))
        return;
    // This point is reached only on Written; the other outcomes have already closed the dialog or
    // left it open.
    GroupDialogs::actualizarMain();
    close();
}

void frmEditGroup::mover(qint64 grupo)
{
    const qint64 destino = GroupDialogs::idSeleccionado(ComboGrupos2);
    // An empty destination list means nothing is done.
    if (destino < 0)
        return;
    if (destino == grupo) {
        MsgBox::show(textOrEmpty(120), MsgBox::OK, MsgBox::Critical);
        return;
    }
    // Moving does not go through gravar, because it changes neither of the columns held in
    // m_grupo.
    if (!GroupDialogs::executar(275, [&] { GroupDialogs::moverContactos(grupo, destino); }))
        return;
    GroupDialogs::actualizarMain();
    close();
}

void frmEditGroup::mudarDono(qint64 grupo)
{
    // Only an owner the list offers reaches the database.
    const qint64 dono = GroupDialogs::idSeleccionado(ComboUsers);
    if (dono < 0)
        return;
    bool recusado = false;
    const auto store = [&](const QStringList &values) {
        // Judged on the owner stored now, in the write's transaction: a shared
        // group belongs to everybody, and only who may manage users can take
        // it away from the others.
        const qint64 donoActual = m_grupo.stored().value(QStringLiteral("IdUtilizador")).toLongLong();
        const qint64 novo = values[1].toLongLong();
        // Example: a shared group (owner 0) given to user 5 without PermUtilizadores is refused
        // and nothing is written. Owner 3 to owner 5, or any group made shared (new owner 0), goes
        // ahead.
        recusado = donoActual == 0 && novo != 0 && !state().PermUtilizadores;
        if (!recusado)
            GroupDialogs::mudarDono(grupo, novo);
    };
    // The loaded name is passed unchanged, so only the owner differs.
    const bool gravado = gravar(grupo, m_grupo.text(QStringLiteral("NomeGrupo")), dono, store);
    // This is checked before gravado: a refused store returns without throwing, so the outcome of
    // gravar does not show the refusal.
    if (recusado) {
        MsgBox::show(textOrEmpty(102), MsgBox::OK, MsgBox::Critical);
        return;
    }
    if (!gravado)
        return;
    // Both names go through MsgBox::bounded before being joined with spaces.
    MsgBox::show(textOrEmpty(262) + u' ' + MsgBox::bounded(ComboGrupos->currentText()) + u' ' +
                     textOrEmpty(263) + u' ' + MsgBox::bounded(ComboUsers->currentText()),
                 MsgBox::OK, MsgBox::Exclamation);
    // The group may have left this user's lists.
    GroupDialogs::actualizarMain();
    close();
}

void frmEditGroup::cmdCancelar_Click()
{
    close();
}

void frmEditGroup::cmdCriarUtilizador_Click()
{
    GroupDialogs::criarUtilizador();
}

void frmEditGroup::Form_QueryUnload(bool &cancel)
{
    // The close is never cancelled, so Fechar_Dialogo runs on every close.
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
