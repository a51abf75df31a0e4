#pragma once

#include "transfer/ContactReportDialog.h"

#include <QPushButton>

// Writes the chosen contacts to a spreadsheet, text or word-processor file
// through the main window's report control; the window stays open for more.
class frmExportar : public ContactReportDialog
{
    Q_OBJECT

  public:
    explicit frmExportar(QWidget *parent = nullptr);

    void cmdExportar_Click();
    void cmdFechar_Click();

    QGroupBox *frameExportar;
    ComboBox *ComboExportar; // item data 0 spreadsheet, 1 text, 2 word processor
    QPushButton *cmdExportar;
    QPushButton *cmdFechar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;

  private:
    bool m_exporting = false;
};
