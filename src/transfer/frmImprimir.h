#pragma once

#include "transfer/ContactReportDialog.h"

#include <QCheckBox>
#include <QPushButton>

// Prints or previews the contact list as detailed cards or as a phone list,
// through the main window's report control. Printing to the printer closes
// the window; a preview leaves it open for further runs.
class frmImprimir : public ContactReportDialog
{
    Q_OBJECT

  public:
    explicit frmImprimir(QWidget *parent = nullptr);

    void cmdImprimir_Click();
    void cmdCancelar_Click();

    QCheckBox *CheckBoxPrevisualizar;
    QPushButton *cmdImprimir;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
};
