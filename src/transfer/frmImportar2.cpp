#include "transfer/frmImportar2.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/core/FailureText.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/OldDataFile.h"
#include "transfer/WizardStep.h"
#include "ui/Controls.h"
#include "ui/MsgBox.h"
#include "ui/ProgressWindow.h"
#include "ui/Twips.h"

#include <optional>

namespace {

constexpr int textRecordsNotRead = 2560; // "Records not read (more than one on a line)"

} // namespace

frmImportar2::frmImportar2(QWidget *parent) : FormBase<QDialog>(parent)
{
    const WizardStep step = makeWizardStep(this, "frmImportar2", 1800, 2240);
    Label1 = step.Label1;
    Label2 = step.Label2;
    cmdSeguinte = step.cmdSeguinte;
    cmdCancelar = step.cmdCancelar;
    ComboGrupos = makeControl<ComboBox>(this, "ComboGrupos", 120, 900, 3600, 315);
    ComboGrupos->setTypingIgnored(true);
    setTabOrder(ComboGrupos, cmdSeguinte);
    setTabOrder(cmdSeguinte, cmdCancelar);
    Label3 = makeControl<QLabel>(this, "Label3", 120, 1320, 5400, 255);
    txtGrupoID = new QLineEdit(this);
    txtGrupoID->setObjectName(QStringLiteral("txtGrupoID"));
    txtGrupoID->hide();

    connect(ComboGrupos, &ComboBox::Click, this, &frmImportar2::ComboGrupos_Click);
    connect(cmdSeguinte, &QPushButton::clicked, this, &frmImportar2::cmdSeguinte_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImportar2::cmdCancelar_Click);
}

void frmImportar2::Form_Load()
{
    loadWizardStep({Label1, Label2, cmdSeguinte, cmdCancelar});
    setWindowTitle(textOrEmpty(82));
    Label2->setText(textOrEmpty(85));
    try {
        Carregar_Grupos(QStringLiteral("frmImportar2"));
    } catch (const DbError &) {
        // No groups to offer: the import says so when it is asked for.
    }
    ComboGrupos->setListIndex(0);
}

void frmImportar2::setDataFile(const QString &path, qint64 records)
{
    m_path = path;
    m_records = records;
    Label3->setText(textOrEmpty(86) + u' ' + QString::number(records));
}

void frmImportar2::ComboGrupos_Click()
{
    // The group by its ID: two groups of one name stay apart.
    txtGrupoID->setText(QString::number(ComboGrupos->ItemData(ComboGrupos->ListIndex())));
}

void frmImportar2::cmdSeguinte_Click()
{
    if (ComboGrupos->ListIndex() < 0) {
        MsgBox::show(textOrEmpty(2041), MsgBox::OK, MsgBox::Exclamation);
        return;
    }
    std::optional<OldDataFile::Imported> counts;
    std::optional<QString> failure;
    bool ending = false;
    {
        // No timer runs meanwhile: nothing else may write into the import's
        // transaction. Cancel undoes the import and leaves this step open,
        // until the change is stored for good.
        ProgressWindow progress(textOrEmpty(82), ProgressWindow::Count::Rows, ProgressWindow::Timers::Wait);
        try {
            counts = OldDataFile::importInto(
                m_path, txtGrupoID->text(), m_records,
                [&progress](qint64 done, qint64 total) { return progress.step(done, total); },
                [&progress] { return progress.beyondUndo(); });
        } catch (const DbError &error) {
            // A termination signal stops the statements too: what it stopped did not fail.
            if (!progress.cancelled())
                failure = FailureText::of(error);
        }
        // A signal that came once the change could no longer be undone ends
        // the program with the change stored: nothing more is read or said.
        ending = counts && progress.cancelled();
        if (Main *main = Main::instance(); main && counts && !ending)
            main->ComboGrupos_Click(); // the list again, with the records imported
    }
    if ((!counts && !failure) || ending)
        return;
    if (failure) {
        MsgBox::show(textOrEmpty(87) + QStringLiteral("\r\n") + m_path + QStringLiteral("\r\n") + *failure,
                     MsgBox::OK, MsgBox::Critical);
        return;
    }
    const auto count = [](int text, int n) {
        return QStringLiteral("\r\n") + withColon(textOrEmpty(text)) + u' ' + QString::number(n);
    };
    QString result = textOrEmpty(231) + count(1801, counts->imported) + count(1802, counts->skipped);
    // A line whose ends were lost (records run together) gives its first
    // record only: the records after it, and any other text left over, are
    // named, never dropped without a word.
    if (counts->unread > 0)
        result += count(textRecordsNotRead, counts->unread);
    if (counts->cut > 0)
        result += count(2370, counts->cut);
    MsgBox::show(result, MsgBox::OK, MsgBox::Information);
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
