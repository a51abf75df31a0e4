#pragma once

#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

// Copies the database into a folder the user chooses, as Zembra.mdb; the
// folder is remembered for the next time.
class frmBackup : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmBackup(QWidget *parent = nullptr);

    // The folder the user picks, ending in a separator; empty when cancelled.
    QString GetBrowseDirectory();

    void cmdProcurar_Click();
    void cmdIniciar_Click();
    void cmdSair_Click();

    QLabel *Label1;
    QLineEdit *txtCaminhoBackup;
    QPushButton *cmdProcurar;
    QPushButton *cmdIniciar;
    QPushButton *cmdSair;
    QProgressBar *ProgressBar1;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;
};
