#pragma once

#include "admin/UserForm.h"
#include "ui/ComboBox.h"

// Changes a user chosen in the list of all users: his name, his password and
// his rights. The password boxes start empty: left empty, the password stays
// as it is; a password typed twice alike replaces it.
class frmEditUser : public UserForm
{
    Q_OBJECT

  public:
    explicit frmEditUser(QWidget *parent = nullptr);

    void ComboUsers_Click();
    void cmdOk_Click();

    QLabel *Label5;
    ComboBox *ComboUsers;

  protected:
    void Form_Load() override;
};
