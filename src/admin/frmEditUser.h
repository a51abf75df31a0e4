#pragma once

#include "admin/UserForm.h"
#include "data/LoadedRow.h"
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

  private:
    // The running program follows the logged-in user's name and tray lock.
    void followCurrentUser(qint64 id, const QString &name, bool tray);

    LoadedRow m_user; // the chosen user as stored when he was chosen
};
