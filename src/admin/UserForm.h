#pragma once

#include "ui/FormBase.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>

class ComboBox;
class Recordset;

// Every user's name, in the database's order, with his ID as item data.
// Selects nothing; a failing query leaves the list empty.
void listarUtilizadores(ComboBox *combo);

// Places the window in the middle of its screen.
void centrarNoEcra(QWidget *window);

// What the dialogs that create and edit a user share: the name, the password
// typed twice, the six rights, OK and Cancel, and the checks on them. Opened
// modally over the disabled main window; closing gives it back.
class UserForm : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    void txtUser_Change();
    void cmdCancelar_Click();

    QLabel *Label3;
    QLineEdit *txtUser;
    QLabel *Label1;
    QLineEdit *txtPass1;
    QLabel *Label2;
    QLineEdit *txtPass2;
    QLabel *Label4;
    QCheckBox *cbAdicionar;
    QCheckBox *cbEditar;
    QCheckBox *cbEliminar;
    QCheckBox *cbGrupos;
    QCheckBox *cbUtilizadores;
    QCheckBox *cbSystemTray;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

    // The ID of the user whose name is exactly this one (letter case and
    // blanks count); 0 when there is none. A name taken and the ID of a new
    // user are both found through here, so they always agree.
    static qint64 idExacto(const QString &name);

  protected:
    // The fields start 'top' twips below the window's top edge; the window
    // is 'height' twips high.
    UserForm(QWidget *parent, const QString &name, int top, int height);

    // The five rights a user needs to manage the book (all but the tray lock).
    QList<QCheckBox *> gestao() const;
    // The captions of the fields and the window's title.
    void setCaptions(int titleId);
    // Both password boxes hold the same text; otherwise says so and keeps them.
    bool passwordsMatch();
    // Says that a name is taken when another user has it; returns whether it is free.
    bool nameFree(qint64 ownId);
    // Says so when no login could match the typed name (a control character,
    // nothing visible); returns whether one can.
    bool nameTypable();
    // The six rights of the boxes as stored, "1" or "0", in the order of the
    // user commands: SystemTray, Adicionar, Editar, Eliminar, Grupos, Utilizadores.
    QStringList rights() const;
    // Ticks the boxes from a user row.
    void showRights(const Recordset &row);

    void Form_QueryUnload(bool &cancel) override;
};
