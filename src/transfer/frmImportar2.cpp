#include "transfer/frmImportar2.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/OldDataFile.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

frmImportar2::frmImportar2(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmImportar2"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ComboGrupos = new ComboBox(this);
    ComboGrupos->setObjectName(QStringLiteral("ComboGrupos"));
    ComboGrupos->setTypingIgnored(true);
    txtGrupoID = new QLineEdit(this);
    txtGrupoID->setObjectName(QStringLiteral("txtGrupoID"));
    txtGrupoID->hide();
    cmdSeguinte = new QPushButton(this);
    cmdSeguinte->setObjectName(QStringLiteral("cmdSeguinte"));
    cmdSeguinte->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    Label1->setGeometry(Twips::rect(120, 120, 5400, 255));
    Label2->setGeometry(Twips::rect(120, 600, 5400, 255));
    ComboGrupos->setGeometry(Twips::rect(120, 900, 3600, 315));
    Label3->setGeometry(Twips::rect(120, 1320, 5400, 255));
    cmdSeguinte->setGeometry(Twips::rect(3000, 1800, 1200, 315));
    cmdCancelar->setGeometry(Twips::rect(4320, 1800, 1200, 315));
    setFixedSize(Twips::size(5640, 2240));

    connect(ComboGrupos, &ComboBox::Click, this, &frmImportar2::ComboGrupos_Click);
    connect(cmdSeguinte, &QPushButton::clicked, this, &frmImportar2::cmdSeguinte_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImportar2::cmdCancelar_Click);
}

void frmImportar2::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(82));
    Label1->setText(textOrEmpty(83));
    Label2->setText(textOrEmpty(85));
    cmdSeguinte->setText(textOrEmpty(71));
    cmdCancelar->setText(textOrEmpty(43));
    try {
        Carregar_Grupos(QStringLiteral("frmImportar2"));
    } catch (const DbError &) {
        // No groups to offer: the import says so when it is asked for.
    }
    ComboGrupos->setListIndex(0);
}

void frmImportar2::ComboGrupos_Click()
{
    // The group by its ID: two groups of one name stay apart.
    txtGrupoID->setText(QString::number(ComboGrupos->ItemData(ComboGrupos->ListIndex())));
}

void frmImportar2::cmdSeguinte_Click()
{
    if (ComboGrupos->ListIndex() < 0) {
        MsgBox::show(QStringLiteral("nenhum grupo criado."), MsgBox::OK, MsgBox::Exclamation);
        return;
    }
    OldDataFile::Imported counts;
    try {
        counts = OldDataFile::importInto(ListaZembra43, txtGrupoID->text());
    } catch (const DbError &error) {
        MsgBox::show(textOrEmpty(87) + QStringLiteral("\r\n") + state().CaminhoImportar +
                         QStringLiteral("\r\n") + error.message(),
                     MsgBox::OK, MsgBox::Critical);
        return;
    }
    if (Main *main = Main::instance()) {
        main->Limpar_Dados();
        main->Carregar_Tabela();
    }
    MsgBox::show(textOrEmpty(231) + QStringLiteral("\r\n") + textOrEmpty(1801) + QStringLiteral(": ") +
                     QString::number(counts.imported) + QStringLiteral("\r\n") + textOrEmpty(1802) +
                     QStringLiteral(": ") + QString::number(counts.skipped),
                 MsgBox::OK, MsgBox::Information);
    close();
}

void frmImportar2::cmdCancelar_Click()
{
    close();
}

void frmImportar2::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
