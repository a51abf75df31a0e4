#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The import wizard. Step one chooses the file: a data file of the older
// version goes on to step two (frmImportar2), a database of this program to
// the merge (frmImportarMDB).
class frmImportar : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmImportar(QWidget *parent = nullptr);

    void cmdProcurar_Click();
    void cmdSeguinte_Click();
    void cmdCancelar_Click();

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txtCaminho;
    QPushButton *cmdProcurar;
    QPushButton *cmdSeguinte;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
};
