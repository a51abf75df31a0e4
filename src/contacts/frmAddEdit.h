#pragma once

#include "data/LoadedRow.h"
#include "ui/ComboBox.h"
#include "ui/FormBase.h"
#include "ui/BoundedLineEdit.h"
#include "ui/ReadingBox.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The contact editor: a new contact (ModoContacto "Add") or the contact shown
// in the main window (ModoContacto "Edit", IDContactoActual). The opener sets
// the mode, disables the main window, shows IconNovo or IconEditar, sets the
// title and shows the editor modally; the editor saves, reloads the main list,
// selects the saved contact there and closes. What the user typed is kept
// until it is saved or the user cancels: a missing group or a birth date that
// is not valid only says so.
class frmAddEdit : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmAddEdit(QWidget *parent = nullptr);

    // The contact being edited is no longer in the book (found at load or at
    // OK): that has been said, and there is nothing to edit.
    bool contactGone() const { return m_contactGone; }

    // --- handlers ---
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmd_foto_Click();
    void ComboGrupos_Click();
    // A click in a date box opens the calendar for it, or closes it when open.
    void txtDia_Click();
    void txtMes_Click();
    void txtAno_Click();
    void Calendario_DateClick(const QDate &date);

    // "sim" while the calendar is open for the year box, "nao" otherwise.
    const QString &CalendarioAno() const { return m_calendarioAno; }

    // --- controls (objectName = member name) ---
    QLabel *lblNome;
    QLabel *lblTelefone1;
    QLabel *lblTelefone2;
    QLabel *lblFax;
    QLabel *lblTelemovel1;
    QLabel *lblTelemovel2;
    QLabel *lblTelemovel3;
    QLabel *lblFotografia;
    QLabel *lblWebsite;
    QLabel *lblEmail1;
    QLabel *lblEmail2;
    QLabel *lblMorada;
    QLabel *lblObs;
    QLabel *lblAniversario;
    QLabel *lblDia;
    QLabel *lblMes;
    QLabel *lblAno;
    QLabel *lblGrupo;

    BoundedLineEdit *txtNome;
    BoundedLineEdit *txtTelefone1;
    BoundedLineEdit *txtTelefone2;
    BoundedLineEdit *txtFax;
    BoundedLineEdit *txtTelemovel1;
    BoundedLineEdit *txtTelemovel2;
    BoundedLineEdit *txtTelemovel3;
    BoundedLineEdit *txtFotografia;
    QPushButton *cmd_foto;
    BoundedLineEdit *txtWebsite;
    BoundedLineEdit *txtEmail1;
    BoundedLineEdit *txtEmail2;
    ReadingBox *txtMorada;
    ReadingBox *txtObs;
    BoundedLineEdit *txtDia;
    BoundedLineEdit *txtMes;
    BoundedLineEdit *txtAno;
    ComboBox *ComboGrupos;
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;
    QCalendarWidget *Calendario;
    QLabel *Thumb;         // photo preview, the picture stretched over the square
    QLineEdit *txtIDGrupo; // hidden: ID of the chosen group, saved as Grupo
    QLabel *IconNovo;      // hidden; the opener shows one of the two
    QLabel *IconEditar;

  protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc does nothing here: it would throw away everything typed.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void createControls();
    void placeControls(); // the design geometry, in twips
    void setCaptions();
    void loadContact(qint64 id);
    bool fillGroups();          // false when the user has no group
    void refillGroupsIfEmpty(); // after the new-group dialog
    void openNewGroup();
    void selectGroup(qint64 groupId);
    QStringList values() const; // the seventeen columns, in the commands' order
    bool save();                // false when the user goes back to the editor
    void showGroupInMain(qint64 groupId);
    bool showPreview(const QString &fotografia); // false when it cannot be shown
    void showProgramPicture(const QString &fileName);
    void openCalendar(BoundedLineEdit *box);
    void dateBoxKey(BoundedLineEdit *box);

    QString m_calendarioAno = QStringLiteral("nao");
    bool m_doubleClickRelease = false; // the release that ends a double-click on a date box
    bool m_offerNewGroup = false;      // the book has no group: the group window opens at activation
    bool m_contactGone = false;
    LoadedRow m_loaded; // Edit: the contact as stored when the editor loaded it
};
