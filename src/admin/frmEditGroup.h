#pragma once

#include "data/LoadedRow.h"
#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Changes one of the groups the user sees in one of three ways: a new name,
// all its contacts moved into another group, or another owner (a user, or
// nobody: shared). Opened modally from the main window. It can open the user
// dialog, so a group can go to a user who does not exist yet.
class frmEditGroup : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmEditGroup(QWidget *parent = nullptr);

    // --- handlers ---
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel) override;
    void ComboGrupos_Click();
    void OptionRenomear_Click();
    void OptionMover_Click();
    void OptionChangeUser_Click();
    void txtRenomearGrupo_Change();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdCriarUtilizador_Click();

    QLabel *Label1;
    ComboBox *ComboGrupos; // the group to change
    QFrame *Line1;
    QRadioButton *OptionRenomear;
    QLineEdit *txtRenomearGrupo;
    QRadioButton *OptionMover;
    ComboBox *ComboGrupos2; // the group that receives the contacts
    QRadioButton *OptionChangeUser;
    ComboBox *ComboUsers;
    QPushButton *cmdCriarUtilizador;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

  private:
    // Shows the owner of the selected group in ComboUsers (shared when it
    // cannot be found).
    void mostrarDono();
    void renomear(qint64 grupo);
    void mover(qint64 grupo);
    void mudarDono(qint64 grupo);
    // Writes the group's name and owner through 'store' over the group as
    // loaded; false when nothing more is to be done (the user went back, kept
    // the stored group, or the group is gone: the last two said and shown).
    bool gravar(qint64 grupo, const QString &nome, qint64 dono,
                const std::function<void(const QStringList &values)> &store);

    LoadedRow m_grupo; // the selected group as stored when it was selected
};
