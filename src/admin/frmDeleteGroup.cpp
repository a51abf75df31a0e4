/*
 * Dialog that deletes a group. Form_Load stops the timers, sets the captions and fills two group
 * combos: the group to delete and the group that would receive its contacts. OK checks the choice,
 * then runs either move-then-delete or delete-with-contacts through GroupDialogs::executar. On
 * success it rebuilds the main window's filter and closes. The two radio buttons only switch
 * whether the destination combo can be used.
 */
#include "admin/frmDeleteGroup.h"

#include "admin/GroupDialogs.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

frmDeleteGroup::frmDeleteGroup(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmDeleteGroup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboGrupos = new ComboBox(this);
    ComboGrupos->setObjectName(QStringLiteral("ComboGrupos"));
    OptionMover = new QRadioButton(this);
    OptionMover->setObjectName(QStringLiteral("OptionMover"));
    // Moving is the default, which is why ComboGrupos2 starts enabled.
    OptionMover->setChecked(true);
    ComboGrupos2 = new ComboBox(this);
    ComboGrupos2->setObjectName(QStringLiteral("ComboGrupos2"));
    OptionEliminar = new QRadioButton(this);
    OptionEliminar->setObjectName(QStringLiteral("OptionEliminar"));
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Cancel does not become the default button when it gets focus, so Enter keeps pressing OK.
    cmdCancelar->setAutoDefault(false);
    // Only listed groups can be chosen.
    ComboGrupos->setTypingIgnored(true);
    ComboGrupos2->setTypingIgnored(true);

    Label1->setGeometry(Twips::rect(120, 120, 4575, 240));
    ComboGrupos->setGeometry(Twips::rect(120, 360, 4575, 315));
    OptionMover->setGeometry(Twips::rect(120, 840, 4575, 255));
    ComboGrupos2->setGeometry(Twips::rect(360, 1140, 4335, 315));
    OptionEliminar->setGeometry(Twips::rect(120, 1620, 4575, 255));
    cmdOk->setGeometry(Twips::rect(2175, 2100, 1200, 375));
    cmdCancelar->setGeometry(Twips::rect(3495, 2100, 1200, 375));
    setFixedSize(Twips::size(4815, 2640));
    // The tab order follows the layout from top to bottom; the label is not in it.
    setTabOrder(ComboGrupos, OptionMover);
    setTabOrder(OptionMover, ComboGrupos2);
    setTabOrder(ComboGrupos2, OptionEliminar);
    setTabOrder(OptionEliminar, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);

    connect(OptionMover, &QRadioButton::clicked, this, &frmDeleteGroup::OptionMover_Click);
    connect(OptionEliminar, &QRadioButton::clicked, this, &frmDeleteGroup::OptionEliminar_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmDeleteGroup::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmDeleteGroup::cmdCancelar_Click);
}

void frmDeleteGroup::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(121));
    Label1->setText(textOrEmpty(115));
    OptionMover->setText(textOrEmpty(116));
    OptionEliminar->setText(textOrEmpty(117));
    cmdCancelar->setText(textOrEmpty(43));
    try {
        // If the first load throws, the second is skipped and ComboGrupos2 can stay empty. A move
        // then returns at the destination check without acting.
        Carregar_Grupos(QStringLiteral("frmDeleteGroup"));
        ComboGrupos->setListIndex(0);
        Carregar_Grupos(QStringLiteral("frmDeleteGroup2"));
        ComboGrupos2->setListIndex(0);
    } catch (const DbError &error) {
        reportFailure(error);
    }
    // Without a group there is nothing to delete.
    cmdOk->setEnabled(ComboGrupos->ListCount() > 0);
    GroupDialogs::centrar(this, parentWidget());
}

void frmDeleteGroup::OptionMover_Click()
{
    ComboGrupos2->setEnabled(true);
}

void frmDeleteGroup::OptionEliminar_Click()
{
    ComboGrupos2->setEnabled(false);
}

void frmDeleteGroup::cmdOk_Click()
{
    // When exactly one group is listed, deletion is refused before any other check, so that group
    // is kept.
    if (ComboGrupos->ListCount() == 1) {
        MsgBox::show(textOrEmpty(118), MsgBox::OK, MsgBox::Critical);
        return;
    }
    const qint64 grupo = GroupDialogs::idSeleccionado(ComboGrupos);
    const qint64 destino = GroupDialogs::idSeleccionado(ComboGrupos2);
    // With nothing selected, OK does nothing and shows no message.
    if (grupo < 0)
        return;
    const bool mover = OptionMover->isChecked();
    // A destination is needed only for a move; deleting with contacts ignores ComboGrupos2, even
    // when it is empty.
    if (mover && destino < 0)
        return;
    // The same group as source and destination is refused: the contacts would stay in the group
    // that is then deleted.
    if (mover && destino == grupo) {
        MsgBox::show(textOrEmpty(120), MsgBox::OK, MsgBox::Critical);
        return;
    }
    // On a failure nothing was changed and the dialog stays open as it was.
    const bool feito = GroupDialogs::executar(119, [&] {
        if (mover)
            GroupDialogs::moverEEliminar(grupo, destino);
        else
            GroupDialogs::eliminarComContactos(grupo);
    });
    if (!feito)
        return;
    // The filter is rebuilt only after a committed change; on a failure the dialog stays open.
    GroupDialogs::actualizarMain();
    close();
}

void frmDeleteGroup::cmdCancelar_Click()
{
    close();
}

void frmDeleteGroup::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
