#include "transfer/frmExportar.h"

#include "platform/gui/report/ReportControl.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"

frmExportar::frmExportar(QWidget *parent) : ContactReportDialog("frmExportar", parent)
{
    frameExportar = makeControl<QGroupBox>(this, "frameExportar", 120, 120, 4800, 720);
    ComboExportar = makeControl<ComboBox>(frameExportar, "ComboExportar", 120, 270, 4560, 315);
    // The formats the files really are; the names stay the same in every language.
    ComboExportar->AddItem(QStringLiteral("Excel (XLSX)"), 0);
    ComboExportar->AddItem(QStringLiteral("Text (TXT)"), 1);
    ComboExportar->AddItem(QStringLiteral("OpenDocument (ODT)"), 2);
    placeChoices(960, 4800, ComboExportar);
    // Wider than Close to its left, for the German "EXPORTIEREN".
    cmdExportar = makeControl<QPushButton>(this, "cmdExportar", 2040, 3120, 1500, 375);
    cmdFechar = makeControl<QPushButton>(this, "cmdFechar", 3660, 3120, 1260, 375);
    cmdExportar->setDefault(true);
    setFixedSize(Twips::size(5040, 3630));

    setTabOrder(OptionLista, cmdExportar);
    setTabOrder(cmdExportar, cmdFechar);

    connect(cmdExportar, &QPushButton::clicked, this, &frmExportar::cmdExportar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmExportar::cmdFechar_Click);
}

void frmExportar::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(257));
    frameExportar->setTitle(textOrEmpty(257));
    cmdExportar->setText(textOrEmpty(257));
    cmdFechar->setText(textOrEmpty(135));
    loadChoices();
    ComboExportar->setListIndex(2);
}

void frmExportar::cmdExportar_Click()
{
    Main *main = Main::instance();
    if (!main)
        return;
    ReportControl &report = *main->CrystalReport1;
    report.clearParameterFields();
    setRun(report);
    static constexpr int formats[] = {ReportControl::Spreadsheet, ReportControl::Text,
                                      ReportControl::WordProcessor};
    const qint64 format = ComboExportar->ItemData(ComboExportar->ListIndex());
    report.PrintFileType = formats[format >= 0 && format < 3 ? format : 2];
    report.Destination = ReportControl::ToFile;
    // Only the run's progress window takes input while it runs; the buttons
    // are off all the same, and the window stays open until the run ends.
    m_exporting = true;
    cmdExportar->setEnabled(false);
    cmdFechar->setEnabled(false);
    report.setAction(1);
    cmdExportar->setEnabled(true);
    cmdFechar->setEnabled(true);
    m_exporting = false;
}

void frmExportar::cmdFechar_Click()
{
    close();
}

void frmExportar::Form_QueryUnload(bool &cancel)
{
    if (m_exporting) {
        cancel = true;
        return;
    }
    // The export leaves the main window as its opener left it: enabled.
    Temporizadores(QStringLiteral("start"));
}
