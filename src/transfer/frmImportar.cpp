#include "transfer/frmImportar.h"

#include "shell/FormServices.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/OldDataFile.h"
#include "transfer/frmImportar2.h"
#include "transfer/frmImportarMDB.h"
#include "data/DbError.h"
#include "ui/CommonDialog.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <memory>

namespace {

void naoImportado(const QString &path, const QString &why)
{
    MsgBox::show(textOrEmpty(87) + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + why, MsgBox::OK,
                 MsgBox::Critical);
}

} // namespace

frmImportar::frmImportar(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmImportar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtCaminho = new QLineEdit(this);
    txtCaminho->setObjectName(QStringLiteral("txtCaminho"));
    cmdProcurar = new QPushButton(this);
    cmdProcurar->setObjectName(QStringLiteral("cmdProcurar"));
    cmdSeguinte = new QPushButton(this);
    cmdSeguinte->setObjectName(QStringLiteral("cmdSeguinte"));
    cmdSeguinte->setEnabled(false);
    cmdSeguinte->setDefault(true);
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    Label1->setGeometry(Twips::rect(120, 120, 5400, 255));
    Label2->setGeometry(Twips::rect(120, 600, 5400, 255));
    txtCaminho->setGeometry(Twips::rect(120, 900, 4080, 315));
    cmdProcurar->setGeometry(Twips::rect(4320, 900, 1200, 315));
    cmdSeguinte->setGeometry(Twips::rect(3000, 1560, 1200, 315));
    cmdCancelar->setGeometry(Twips::rect(4320, 1560, 1200, 315));
    setFixedSize(Twips::size(5640, 2000));

    // The path is read from the box: typing one is as good as browsing.
    connect(txtCaminho, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdSeguinte->setEnabled(!text.trimmed().isEmpty()); });
    connect(cmdProcurar, &QPushButton::clicked, this, &frmImportar::cmdProcurar_Click);
    connect(cmdSeguinte, &QPushButton::clicked, this, &frmImportar::cmdSeguinte_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImportar::cmdCancelar_Click);
}

void frmImportar::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    Label1->setText(textOrEmpty(83));
    Label2->setText(textOrEmpty(84));
    cmdProcurar->setText(textOrEmpty(69));
    cmdSeguinte->setText(textOrEmpty(71));
    cmdCancelar->setText(textOrEmpty(43));
}

void frmImportar::cmdProcurar_Click()
{
    const QString path = CommonDialog::openFile(QString(), QString(),
                                                textOrEmpty(81) + QStringLiteral("|*.dat;*.mdb;*.DAT;*.MDB"));
    txtCaminho->setText(path);
    cmdSeguinte->setEnabled(!path.isEmpty());
}

void frmImportar::cmdSeguinte_Click()
{
    const QString path = txtCaminho->text();
    state().CaminhoImportar = path;
    // A data file of the older version in any letter case; anything else is a database to merge.
    if (path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
        QString why;
        const std::optional<OldDataFile::Contents> contents = OldDataFile::read(path, &why);
        if (!contents) {
            naoImportado(path, why);
            return;
        }
        auto step2 = std::make_unique<frmImportar2>(parentWidget());
        step2->Load();
        step2->ListaZembra43 = contents->records;
        step2->Label3->setText(textOrEmpty(86) + u' ' + QString::number(step2->ListaZembra43.size()));
        step2->setWindowTitle(textOrEmpty(82));
        close();
        Forms::showModal(step2.get());
        return;
    }

    std::unique_ptr<frmImportarMDB> merge;
    try {
        merge = std::make_unique<frmImportarMDB>(path, parentWidget());
    } catch (const DbError &error) {
        naoImportado(path, error.message());
        return;
    }
    close();
    Forms::showModal(merge.get());
}

void frmImportar::cmdCancelar_Click()
{
    close();
}

void frmImportar::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
