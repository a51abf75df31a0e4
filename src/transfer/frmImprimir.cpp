/*
 * Prints or previews the contact list through the main window's report control. The constructor
 * places the controls. Form_Load stops the timers, fills the captions from the text table and
 * loads the choices. cmdImprimir_Click fills the report's parameter fields with headings and month
 * names, titles the job, and sends it either to a preview window or to a printer the user picks.
 * Every close passes through Form_QueryUnload, whether it comes from Cancel, the close box or a
 * finished print.
 */
#include "transfer/frmImprimir.h"

#include "platform/gui/report/ReportControl.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"

frmImprimir::frmImprimir(QWidget *parent) : ContactReportDialog("frmImprimir", parent)
{
    placeChoices(120, 4800);
    CheckBoxPrevisualizar = makeControl<QCheckBox>(this, "CheckBoxPrevisualizar", 240, 2220, 4560, 285);
    cmdImprimir = makeControl<QPushButton>(this, "cmdImprimir", 2280, 2700, 1260, 375);
    cmdCancelar = makeControl<QPushButton>(this, "cmdCancelar", 3660, 2700, 1260, 375);
    // Enter runs the print.
    cmdImprimir->setDefault(true);
    setFixedSize(Twips::size(5040, 3210));

    setTabOrder(OptionLista, CheckBoxPrevisualizar);
    setTabOrder(CheckBoxPrevisualizar, cmdImprimir);
    setTabOrder(cmdImprimir, cmdCancelar);

    connect(cmdImprimir, &QPushButton::clicked, this, &frmImprimir::cmdImprimir_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImprimir::cmdCancelar_Click);
}

void frmImprimir::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(73));
    CheckBoxPrevisualizar->setText(textOrEmpty(77));
    cmdImprimir->setText(textOrEmpty(80));
    cmdCancelar->setText(textOrEmpty(43));
    loadChoices();
}

void frmImprimir::cmdImprimir_Click()
{
    // Without the main window there is no report control, and nothing is printed.
    Main *main = Main::instance();
    if (!main)
        return;
    ReportControl &report = *main->CrystalReport1;

    // The headings and month names of the templates, in the interface language.
    report.clearParameterFields();
    const struct
    {
        const char *field;
        int text; // 0: the field's own fixed caption
        const char *fixed;
    } headings[] = {{"telefone1", 28, nullptr},  {"telefone2", 29, nullptr},  {"fax", 0, "Fax"},
                    {"telemovel1", 30, nullptr}, {"telemovel2", 31, nullptr}, {"telemovel3", 32, nullptr},
                    {"email1", 0, "E-mail 1"},   {"email2", 0, "E-mail 2"},   {"website", 34, nullptr},
                    {"aniversario", 38, nullptr}};
    // The list layout fills only the first six headings, telefone1 to telemovel3. The cards fill
    // all ten, adding email1, email2, website and aniversario.
    const int fields = OptionLista->isChecked() ? 6 : 10;
    for (int i = 0; i < fields; ++i) {
        // Entries with a fixed caption skip the text table, so fax gives the field "fax;Fax;TRUE".
        const QString text =
            headings[i].fixed ? QLatin1String(headings[i].fixed) : textOrEmpty(headings[i].text);
        report.setParameterField(i, QLatin1String(headings[i].field) + u';' + text + QStringLiteral(";TRUE"));
    }
    if (OptionMemo->isChecked()) {
        // Months take fields 10 to 21, after the ten headings; for example, month 1 gives "mes01;"
        // followed by text 14 and ";TRUE".
        for (int month = 1; month <= 12; ++month)
            report.setParameterField(9 + month, QStringLiteral("mes%1;").arg(month, 2, 10, QLatin1Char('0')) +
                                                    textOrEmpty(13 + month) + QStringLiteral(";TRUE"));
    }
    setRun(report);
    // The job is named by its layout and range, to be told apart in the print queue.
    report.ReportTitle = OptionLista->isChecked() ? textOrEmpty(79) : textOrEmpty(2802);
    // A selected contact names the range by the main list's selected name. Otherwise a group other
    // than entry 0 names it, and entry 0 leaves the title without a range.
    const QString range = OptionSelecionado->isChecked() ? main->ListaNomes->List(main->ListaNomes->ListIndex())
                          : ComboGrupos->ListIndex() > 0 ? ComboGrupos->List(ComboGrupos->ListIndex())
                                                         : QString();
    if (!range.isEmpty())
        report.ReportTitle += QStringLiteral(" – ") + range;

    const bool preview = CheckBoxPrevisualizar->isChecked();
    if (preview) {
        report.Destination = ReportControl::ToWindow;
        report.WindowTitle = textOrEmpty(77);
        report.WindowState = 2;
        report.WindowSwitch1 = true;
    } else {
        // Cancelling the printer choice prints nothing and keeps the window.
        if (!report.PrinterSelect())
            return;
        report.Destination = ReportControl::ToPrinter;
    }
    // The window closes once the print system has the job; a print that
    // failed or was stopped leaves it open with the choices made.
    if (report.run() && !preview)
        close();
}

void frmImprimir::cmdCancelar_Click()
{
    close();
}

void frmImprimir::Form_QueryUnload(bool &cancel)
{
    // The close is never refused here.
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
