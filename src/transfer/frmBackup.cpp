/*
 * A dialog that copies the open book into a chosen folder through Backup::copyTo. Form_Load fills
 * in the folder saved in the settings and Browse replaces it. Start runs the copy behind a
 * progress bar and saves the folder back only when the copy succeeds. Closing restarts the timers
 * that loading stopped.
 */
#include "transfer/frmBackup.h"

#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/core/FailureText.h"
#include "shell/core/Settings.h"
#include "shell/core/Texts.h"
#include "transfer/Backup.h"
#include "ui/BusyWork.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QIcon>

#include <optional>

namespace {

// "The backup was written to %1. To restore it, choose this file as the database ... Options ..."
constexpr int kWrittenTo = 2851;

} // namespace

frmBackup::frmBackup(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtCaminhoBackup = new QLineEdit(this);
    txtCaminhoBackup->setObjectName(QStringLiteral("txtCaminhoBackup"));
    cmdProcurar = new QPushButton(this);
    cmdProcurar->setObjectName(QStringLiteral("cmdProcurar"));
    cmdProcurar->setIcon(QIcon(QStringLiteral(":/icons/tb_procurar.svg")));
    cmdIniciar = new QPushButton(this);
    cmdIniciar->setObjectName(QStringLiteral("cmdIniciar"));
    // Disabled until Form_Load finds a saved folder or Browse is used; the click handler still
    // checks for an empty path, because the field can be edited.
    cmdIniciar->setEnabled(false);
    cmdIniciar->setDefault(true);
    cmdSair = new QPushButton(this);
    cmdSair->setObjectName(QStringLiteral("cmdSair"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    // Shown only while a copy runs, and hidden again afterwards, whether it failed or not.
    ProgressBar1->hide();

    Label1->setGeometry(Twips::rect(120, 120, 5160, 255));
    txtCaminhoBackup->setGeometry(Twips::rect(120, 420, 4680, 315));
    cmdProcurar->setGeometry(Twips::rect(4860, 420, 420, 315));
    ProgressBar1->setGeometry(Twips::rect(120, 840, 5160, 135));
    cmdIniciar->setGeometry(Twips::rect(2760, 1080, 1200, 315));
    cmdSair->setGeometry(Twips::rect(4080, 1080, 1200, 315));
    setFixedSize(Twips::size(5400, 1520));

    connect(cmdProcurar, &QPushButton::clicked, this, &frmBackup::cmdProcurar_Click);
    connect(cmdIniciar, &QPushButton::clicked, this, &frmBackup::cmdIniciar_Click);
    connect(cmdSair, &QPushButton::clicked, this, &frmBackup::cmdSair_Click);
}

void frmBackup::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(254));
    Label1->setText(textOrEmpty(253));
    cmdIniciar->setText(textOrEmpty(229));
    cmdSair->setText(u'&' + textOrEmpty(136));
    txtCaminhoBackup->setText(Ler_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup")));
    if (!txtCaminhoBackup->text().isEmpty())
        cmdIniciar->setEnabled(true);
}

QString frmBackup::GetBrowseDirectory()
{
    const QString folder = CommonDialog::browseFolder(textOrEmpty(2419), txtCaminhoBackup->text());
    if (folder.isEmpty())
        return {};
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

void frmBackup::cmdProcurar_Click()
{
    txtCaminhoBackup->setText(GetBrowseDirectory());
    cmdIniciar->setEnabled(true);
}

void frmBackup::cmdIniciar_Click()
{
    const QString folder = txtCaminhoBackup->text();
    // The field can have been cleared by hand after Start was enabled, so an empty path is refused
    // here.
    if (folder.isEmpty()) {
        MsgBox::show(textOrEmpty(253), MsgBox::OK, MsgBox::Critical);
        return;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The failure is kept and reported only after the busy scope below has closed, so the message
    // box opens once BusyWork is gone.
    std::optional<QString> failure;
    QString written;
    {
        // Painted without handling events: nothing may start while the copy holds the book.
        BusyWork busy(BusyWork::Events::PaintOnly);
        try {
            // The folder is passed with '/' separators. The first callback moves the bar to the
            // percentage done and repaints; the second only keeps the window painted.
            written = Backup::copyTo(
                QDir::fromNativeSeparators(folder),
                [&](int percent) {
                    ProgressBar1->setValue(percent);
                    busy.keepPainted(true);
                },
                [&busy] { busy.keepPainted(); });
        } catch (const DbError &error) {
            // Only DbError is caught here; FailureText turns it into the text shown below.
            failure = FailureText::of(error);
        }
    }
    ProgressBar1->hide();
    if (failure) {
        MsgBox::show(QStringLiteral("error # 1 app Zembra\r") + *failure, MsgBox::OK, MsgBox::NoIcon,
                     QStringLiteral("Error"));
        return;
    }
    // Where the copy is, and how it comes back (the options' database page).
    MsgBox::show(textOrEmpty(255) + QStringLiteral("\n") +
                     textOrEmpty(kWrittenTo).arg(QDir::toNativeSeparators(written)),
                 MsgBox::OK, MsgBox::Information);
    // Saved only after a successful copy, so a folder whose copy failed is not remembered for next
    // time.
    Escrever_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup"), folder);
}

void frmBackup::cmdSair_Click()
{
    close();
}

// Never cancels the close; it only restarts the timers that Form_Load stopped.
void frmBackup::Form_QueryUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    Temporizadores(QStringLiteral("start"));
}
