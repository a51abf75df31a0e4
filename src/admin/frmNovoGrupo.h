#pragma once

#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Creates a group with a name and an owner: nobody (shared by all users) or
// one user. Opened modally from the main window, or modeless over the contact
// editor when the book has no group yet. It can open the user dialog, so a
// group can go to a user who does not exist yet.
class frmNovoGrupo : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    // With overDialog, another dialog stays open underneath: that dialog, not
    // this one, switches the timers and the main window back on when it closes.
    explicit frmNovoGrupo(QWidget *parent = nullptr, bool overDialog = false);

    // --- handlers ---
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel) override;
    void txtGrupo_Change();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdCriarUtilizador_Click();

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txtGrupo;
    ComboBox *ComboUsers;
    QPushButton *cmdCriarUtilizador;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

  private:
    void carregarDonos(); // the owner list, shared first; kept as it was when the book fails
    bool m_overDialog;
};
