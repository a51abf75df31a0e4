#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Chooses one of the shown contact's two e-mail addresses and starts a new
// message to it. Opened modally, with the main window disabled, when both of
// the main window's address boxes hold an address.
class frmEmail : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmEmail(QWidget *parent = nullptr);

    void OptionEmail_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();

    QLabel *lblLegenda1;
    QRadioButton *OptionEmail1;
    QRadioButton *OptionEmail2;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
};
