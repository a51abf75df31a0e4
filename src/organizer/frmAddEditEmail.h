#pragma once

#include "data/LoadedRow.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Adds a POP3 mail account for the current user (ModoEmail "Add") or edits
// one of his accounts (ModoEmail "Edit", the account given when it opens:
// the mail check, which moves from account to account meanwhile, keeps its
// own in IDEmailActual). Opened modally by the options dialog, which has
// already paused the background timers and refreshes its account list when
// this closes.
// The password is stored encrypted; a stored password is never shown: its
// box stays empty, and saving with the box empty keeps it.
class frmAddEditEmail : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmAddEditEmail(qint64 account, QWidget *parent = nullptr);

    void cmdOk_Click();
    void cmdCancelar_Click();
    // OK is usable, and the default button, only while every box that must be
    // typed holds text.
    void actualizarOk();

    QLabel *lbl1;
    QLabel *lbl2;
    QLabel *lbl3;
    QLabel *lbl4;
    QLineEdit *txtEmail;
    QLineEdit *txtServerName;
    QLineEdit *txtUsername;
    QLineEdit *txtPalavraPasse;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;

  private:
    const qint64 m_account; // Edit mode: TblEmails.ID of the account
    // Edit mode: the stored, encrypted password (PalavraPasse as loaded) is
    // kept while its box stays empty.
    bool m_keepStoredSecret = false;
    LoadedRow m_loaded; // Edit mode: the account as stored when the editor loaded it
};
