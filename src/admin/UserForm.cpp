/*
 * Provides the base for the dialogs that create and edit a user, plus two free helpers: one fills
 * a combo with every user and one centres a window on its screen. The constructor builds the
 * controls and lays them out in twips, offset by the caller's top and height; subclasses then set
 * the captions. Before writing, subclasses call passwordsMatch, nameTypable and nameFree, and they
 * store rights() in the column order the user commands take. idExacto resolves a name to the ID of
 * an exact match, and it is used for both the name check and finding a user's ID.
 */
#include "admin/UserForm.h"

#include "data/DE.h"
#include "shell/FormServices.h"
#include "shell/core/Passwords.h"
#include "shell/core/Texts.h"
#include "ui/ComboBox.h"
#include "ui/FocusColours.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QScreen>

namespace {

// Creates a child owned by the parent and gives it an object name, so each control can be found by
// that name.
template <typename Control> Control *make(QWidget *parent, const char *name)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

void listarUtilizadores(ComboBox *combo)
{
    try {
        const Recordset users = DE::instance().run("cmdVerUsers");
        // Column positions are looked up by name once, before the rows are read.
        const int name = users.column(QStringLiteral("Utilizador"));
        const int id = users.column(QStringLiteral("ID"));
        for (int row = 0; row < users.RecordCount(); ++row)
            combo->AddItem(users.textOrEmpty(row, name), users.id(row, id));
    } catch (const std::exception &) {
        // An empty list: the dialog's OK has nobody to act on.
    }
}

void centrarNoEcra(QWidget *window)
{
    // A window that has no screen yet is left where it is.
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

UserForm::UserForm(QWidget *parent, const QString &name, int top, int height) : FormBase<QDialog>(parent)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label3 = make<QLabel>(this, "Label3");
    txtUser = make<QLineEdit>(this, "txtUser");
    Label1 = make<QLabel>(this, "Label1");
    txtPass1 = make<QLineEdit>(this, "txtPass1");
    Label2 = make<QLabel>(this, "Label2");
    txtPass2 = make<QLineEdit>(this, "txtPass2");
    Label4 = make<QLabel>(this, "Label4");
    cbAdicionar = make<QCheckBox>(this, "cbAdicionar");
    cbEditar = make<QCheckBox>(this, "cbEditar");
    cbEliminar = make<QCheckBox>(this, "cbEliminar");
    cbGrupos = make<QCheckBox>(this, "cbGrupos");
    cbUtilizadores = make<QCheckBox>(this, "cbUtilizadores");
    cbSystemTray = make<QCheckBox>(this, "cbSystemTray");
    cmdOk = make<QPushButton>(this, "cmdOk");
    cmdOk->setText(QStringLiteral("&Ok"));
    // OK stays disabled until txtUser_Change sees a non-empty name.
    cmdOk->setEnabled(false);
    cmdOk->setDefault(true);
    cmdCancelar = make<QPushButton>(this, "cmdCancelar");
    txtPass1->setEchoMode(QLineEdit::Password);
    txtPass2->setEchoMode(QLineEdit::Password);
    QFont heading = Label4->font();
    heading.setBold(true);
    Label4->setFont(heading);
    FocusColours::apply({txtUser, txtPass1, txtPass2});

    // Rows are 420 twips apart, and each label sits 30 twips below its edit box so their text
    // lines up.
    Label3->setGeometry(Twips::rect(240, top + 30, 2400, 255));
    txtUser->setGeometry(Twips::rect(2760, top, 3600, 315));
    Label1->setGeometry(Twips::rect(240, top + 450, 2400, 255));
    txtPass1->setGeometry(Twips::rect(2760, top + 420, 3600, 315));
    Label2->setGeometry(Twips::rect(240, top + 870, 2400, 255));
    txtPass2->setGeometry(Twips::rect(2760, top + 840, 3600, 315));
    Label4->setGeometry(Twips::rect(240, top + 1380, 6120, 255));
    // The five rights rows are 300 twips apart. With top 0, the boxes sit at 1680 through 2880 and
    // row ends at 3180, so the tray box below lands at 3300.
    int row = top + 1680;
    for (QCheckBox *box : {cbAdicionar, cbEditar, cbEliminar, cbGrupos, cbUtilizadores}) {
        box->setGeometry(Twips::rect(360, row, 6000, 255));
        row += 300;
    }
    // The tray lock, apart from the rights, starts with the captions above it
    // and takes the width of the window but a margin: its longest caption
    // needs it.
    cbSystemTray->setGeometry(Twips::rect(240, row + 120, 6240, 255));
    // Both buttons sit 600 twips above the bottom edge, whatever height the subclass passes.
    cmdOk->setGeometry(Twips::rect(3600, height - 600, 1275, 375));
    cmdCancelar->setGeometry(Twips::rect(5085, height - 600, 1275, 375));
    setFixedSize(Twips::size(6600, height));

    connect(txtUser, &QLineEdit::textChanged, this, &UserForm::txtUser_Change);
    connect(cmdCancelar, &QPushButton::clicked, this, &UserForm::cmdCancelar_Click);
}

void UserForm::txtUser_Change()
{
    // Only emptiness is checked here; a name made only of blanks enables OK and is left to the
    // later checks.
    cmdOk->setEnabled(!txtUser->text().isEmpty());
}

void UserForm::cmdCancelar_Click()
{
    close();
}

qint64 UserForm::idExacto(const QString &name)
{
    // The command ignores letter case; the rows whose name is exactly this one come first.
    const Recordset rows = DE::instance().run("cmdVerIDUtilizador", {name});
    for (int row = 0; row < rows.RecordCount(); ++row) {
        // The column is looked up on every row. Rows that differ only in letter case are skipped:
        // looking up "Ana" passes over "ana".
        if (rows.textOrEmpty(row, rows.column(QStringLiteral("Utilizador"))) == name)
            return rows.id(row, rows.column(QStringLiteral("ID")));
    }
    return 0;
}

QList<QCheckBox *> UserForm::gestao() const
{
    return {cbAdicionar, cbEditar, cbEliminar, cbGrupos, cbUtilizadores};
}

void UserForm::setCaptions(int titleId)
{
    setWindowTitle(textOrEmpty(titleId));
    Label3->setText(textOrEmpty(94));
    // Only this caption goes through withColon; the others are used as stored.
    Label1->setText(withColon(textOrEmpty(90)));
    Label2->setText(textOrEmpty(91));
    Label4->setText(textOrEmpty(99));
    cbAdicionar->setText(textOrEmpty(95));
    cbEditar->setText(textOrEmpty(96));
    cbEliminar->setText(textOrEmpty(97));
    cbGrupos->setText(textOrEmpty(98));
    cbUtilizadores->setText(textOrEmpty(103));
    cbSystemTray->setText(textOrEmpty(92));
    cmdCancelar->setText(textOrEmpty(43));
}

bool UserForm::passwordsMatch()
{
    if (txtPass1->text() == txtPass2->text())
        return true;
    MsgBox::show(textOrEmpty(93), MsgBox::OK, MsgBox::Critical);
    return false;
}

bool UserForm::nameFree(qint64 ownId)
{
    const qint64 holder = idExacto(txtUser->text());
    // A result of 0 means nobody holds the name, and matching ownId lets an edited user keep his
    // own name.
    if (holder == 0 || holder == ownId)
        return true;
    MsgBox::show(textOrEmpty(100), MsgBox::OK, MsgBox::Critical);
    return false;
}

bool UserForm::nameTypable()
{
    // The name is judged by its UTF-8 bytes.
    if (Passwords::loginCanMatch(txtUser->text().toUtf8()))
        return true;
    MsgBox::show(textOrEmpty(2546), MsgBox::OK, MsgBox::Critical);
    // Focus returns to the name so it can be corrected at once.
    txtUser->setFocus();
    return false;
}

QStringList UserForm::rights() const
{
    QStringList values;
    // This order differs from the layout, where the tray box is last; here it comes first.
    for (const QCheckBox *box : {cbSystemTray, cbAdicionar, cbEditar, cbEliminar, cbGrupos, cbUtilizadores})
        values << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return values;
}

void UserForm::showRights(const Recordset &row)
{
    const std::pair<QCheckBox *, const char *> columns[] = {
        {cbSystemTray, "SystemTray"}, {cbAdicionar, "Adicionar"}, {cbEditar, "Editar"},
        {cbEliminar, "Eliminar"},     {cbGrupos, "Grupos"},       {cbUtilizadores, "Utilizadores"}};
    for (const auto &[box, column] : columns)
        box->setChecked(row.textOrEmpty(QLatin1String(column)) == QLatin1String("1"));
}

void UserForm::Form_QueryUnload(bool &cancel)
{
    // The close is never cancelled, so Fechar_Dialogo runs on every close.
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}
