#pragma once

#include "admin/UserForm.h"

// Creates a user: a name, a password typed twice and six rights. The first
// user of a book is proposed as "Admin" with every management right, and takes
// over every memo, task, mail account and group of the book.
class frmNovoUser : public UserForm
{
    Q_OBJECT

  public:
    explicit frmNovoUser(QWidget *parent = nullptr);

    void cmdOk_Click();

  protected:
    void Form_Load() override;
};
