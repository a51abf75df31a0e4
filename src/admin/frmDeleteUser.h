#pragma once

#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// Deletes a user chosen in the list of all users, with his tasks, memos and
// mail accounts; his groups become shared. The logged-in user can delete
// himself only while he is the only user.
class frmDeleteUser : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmDeleteUser(QWidget *parent = nullptr);

    void cmdOk_Click();
    void cmdCancelar_Click();

    QLabel *Label1;
    ComboBox *ComboUsers;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_QueryUnload(bool &cancel) override;

  private:
    void eliminarOutro(const QString &id, bool temRegistos);
    void eliminarProprio(const QString &id, bool temRegistos);
};
