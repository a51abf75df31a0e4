#include "admin/frmNovoGrupo.h"

#include "admin/GroupDialogs.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

frmNovoGrupo::frmNovoGrupo(QWidget *parent, bool overDialog)
    : FormBase<QDialog>(parent), m_overDialog(overDialog)
{
    setObjectName(QStringLiteral("frmNovoGrupo"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtGrupo = new QLineEdit(this);
    txtGrupo->setObjectName(QStringLiteral("txtGrupo"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboUsers = new ComboBox(this);
    ComboUsers->setObjectName(QStringLiteral("ComboUsers"));
    ComboUsers->setTypingIgnored(true);
    cmdCriarUtilizador = new QPushButton(this);
    cmdCriarUtilizador->setObjectName(QStringLiteral("cmdCriarUtilizador"));
    cmdCriarUtilizador->setAutoDefault(false);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setEnabled(false);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);

    Label1->setGeometry(Twips::rect(120, 120, 4575, 240));
    txtGrupo->setGeometry(Twips::rect(120, 360, 4575, 315));
    Label2->setGeometry(Twips::rect(120, 840, 4575, 240));
    ComboUsers->setGeometry(Twips::rect(120, 1080, 3255, 315));
    cmdCriarUtilizador->setGeometry(Twips::rect(3495, 1080, 1200, 315));
    cmdOk->setGeometry(Twips::rect(2175, 1620, 1200, 375));
    cmdCancelar->setGeometry(Twips::rect(3495, 1620, 1200, 375));
    setFixedSize(Twips::size(4815, 2160));
    setTabOrder(txtGrupo, ComboUsers);
    setTabOrder(ComboUsers, cmdCriarUtilizador);
    setTabOrder(cmdCriarUtilizador, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);

    connect(txtGrupo, &QLineEdit::textChanged, this, &frmNovoGrupo::txtGrupo_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmNovoGrupo::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmNovoGrupo::cmdCancelar_Click);
    connect(cmdCriarUtilizador, &QPushButton::clicked, this, &frmNovoGrupo::cmdCriarUtilizador_Click);
}

void frmNovoGrupo::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(113));
    Label1->setText(textOrEmpty(112));
    Label2->setText(textOrEmpty(271));
    cmdOk->setText(textOrEmpty(228));
    cmdCancelar->setText(textOrEmpty(43));
    cmdCriarUtilizador->setText(textOrEmpty(130));
    // Filled before it shows, so the owner list is never empty, also when the
    // window opens over another one and is not activated at once.
    carregarDonos();
    GroupDialogs::centrar(this, nullptr);
}

void frmNovoGrupo::Form_Activate()
{
    // Also after the user dialog: the new user is offered, the owner goes back to shared.
    carregarDonos();
}

void frmNovoGrupo::carregarDonos()
{
    try {
        Carregar_Utilizadores(QStringLiteral("frmNovoGrupo"));
    } catch (const DbError &) {
        // A message here would take the activation and come back at once;
        // the list keeps what it had, and OK says why it cannot go on.
    }
}

void frmNovoGrupo::txtGrupo_Change()
{
    cmdOk->setEnabled(!GroupDialogs::nomeGrupo(txtGrupo->text()).isEmpty());
}

void frmNovoGrupo::cmdOk_Click()
{
    const QString nome = GroupDialogs::nomeGrupo(txtGrupo->text());
    if (nome.isEmpty() || !GroupDialogs::nomeAceite(nome))
        return;
    // Only an owner the list offers reaches the database: a list the book
    // could not fill is filled now, or the user is told why not.
    if (ComboUsers->ListIndex() < 0 &&
        !GroupDialogs::executar(276, [this] { Carregar_Utilizadores(QStringLiteral("frmNovoGrupo")); }))
        return;
    const qint64 dono = GroupDialogs::idSeleccionado(ComboUsers);
    if (dono < 0)
        return;
    if (!GroupDialogs::executar(276, [&] { GroupDialogs::criar(nome, dono); }))
        return;
    GroupDialogs::actualizarMain();
    close();
}

void frmNovoGrupo::cmdCancelar_Click()
{
    close();
}

void frmNovoGrupo::cmdCriarUtilizador_Click()
{
    GroupDialogs::criarUtilizador();
}

void frmNovoGrupo::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (!m_overDialog)
        Fechar_Dialogo();
}
