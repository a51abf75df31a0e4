/*
 * Acts as step one of the import: the user types or browses to a file, and Next is enabled only
 * while the path is not blank. Next stores the path in the shared state. A ".dat" file is then
 * read under a progress window and, when it succeeds, step two opens with the counted records. Any
 * other file is opened as a database to merge. Errors are shown with naoImportado. This window
 * closes before the next one opens modally under the same parent.
 */
#include "transfer/frmImportar.h"

#include "shell/FormServices.h"
#include "shell/core/FailureText.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/OldDataFile.h"
#include "transfer/WizardStep.h"
#include "transfer/frmImportar2.h"
#include "transfer/frmImportarMDB.h"
#include "data/DbError.h"
#include "ui/CommonDialog.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/ProgressWindow.h"
#include "ui/Twips.h"

#include <memory>

namespace {

void naoImportado(const QString &path, const QString &why)
{
    // The message puts the text, the path and the reason on separate lines.
    MsgBox::show(textOrEmpty(87) + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + why, MsgBox::OK,
                 MsgBox::Critical);
}

} // namespace

frmImportar::frmImportar(QWidget *parent) : FormBase<QDialog>(parent)
{
    const WizardStep step = makeWizardStep(this, "frmImportar", 1560, 2000);
    Label1 = step.Label1;
    Label2 = step.Label2;
    cmdSeguinte = step.cmdSeguinte;
    cmdCancelar = step.cmdCancelar;
    // Next stays off until a path is typed or chosen.
    cmdSeguinte->setEnabled(false);
    // Browse stands over Cancel, as wide.
    txtCaminho = makeControl<QLineEdit>(this, "txtCaminho", 120, 900, 3825, 315);
    cmdProcurar = makeControl<QPushButton>(this, "cmdProcurar", 4065, 900, 1455, 315);
    setTabOrder(txtCaminho, cmdProcurar);
    setTabOrder(cmdProcurar, cmdSeguinte);
    setTabOrder(cmdSeguinte, cmdCancelar);

    // The path is read from the box: typing one is as good as browsing.
    connect(txtCaminho, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdSeguinte->setEnabled(!text.trimmed().isEmpty()); });
    connect(cmdProcurar, &QPushButton::clicked, this, &frmImportar::cmdProcurar_Click);
    connect(cmdSeguinte, &QPushButton::clicked, this, &frmImportar::cmdSeguinte_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImportar::cmdCancelar_Click);
}

void frmImportar::Form_Load()
{
    loadWizardStep({Label1, Label2, cmdSeguinte, cmdCancelar});
    Label2->setText(textOrEmpty(84));
    cmdProcurar->setText(textOrEmpty(69));
}

void frmImportar::cmdProcurar_Click()
{
    const QString path = CommonDialog::openFile(QString(), QString(),
                                                textOrEmpty(81) + QStringLiteral("|*.dat;*.mdb;*.DAT;*.MDB"));
    txtCaminho->setText(path);
    // An empty result from the file dialog clears the box and leaves Next off.
    cmdSeguinte->setEnabled(!path.isEmpty());
}

void frmImportar::cmdSeguinte_Click()
{
    const QString path = txtCaminho->text();
    state().CaminhoImportar = path;
    // A data file of the older version in any letter case; anything else is a database to merge.
    if (path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
        QString why;
        std::optional<OldDataFile::Contents> contents;
        {
            // The file is checked and its records counted; how many lines it
            // holds is known only at its end.
            ProgressWindow progress(textOrEmpty(82), ProgressWindow::Count::RowsRead);
            // The callback returns what progress.step returns, so the progress window decides
            // whether the read goes on.
            contents = OldDataFile::read(
                path, &why, [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
        }
        // Cancel leaves this step open for another choice.
        if (!contents) {
            // No reason given means the read was cancelled, so nothing is shown.
            if (!why.isEmpty())
                naoImportado(path, why);
            return;
        }
        // The next step gets this window's parent because this window closes before it shows. The
        // unique_ptr owns it until the modal run returns.
        auto step2 = std::make_unique<frmImportar2>(parentWidget());
        step2->Load();
        step2->setDataFile(path, contents->records);
        step2->setWindowTitle(textOrEmpty(82));
        close();
        Forms::showModal(step2.get());
        return;
    }

    std::unique_ptr<frmImportarMDB> merge;
    try {
        // Opening the merge happens in the constructor, so a database that cannot be read fails
        // here, before this window closes.
        merge = std::make_unique<frmImportarMDB>(path, parentWidget());
    } catch (const DbError &error) {
        naoImportado(path, FailureText::of(error));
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
    // Cancel is left untouched, so closing always proceeds.
    Fechar_Dialogo();
}
