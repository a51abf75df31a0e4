#pragma once

#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Deletes one of the groups the user sees and either moves its contacts into
// another of them or deletes them with it. Opened modally from the main window.
class frmDeleteGroup : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmDeleteGroup(QWidget *parent = nullptr);

    // --- handlers ---
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
    void OptionMover_Click();
    void OptionEliminar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();

    QLabel *Label1;
    ComboBox *ComboGrupos; // the group to delete
    QRadioButton *OptionMover;
    ComboBox *ComboGrupos2; // the group that receives the contacts
    QRadioButton *OptionEliminar;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
};
