#pragma once

#include "data/LoadedRow.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// Procedures that nearly every window uses.

// Appends the groups the current user may see (shared ones and his own, by
// name, the group ID as item data) to the groups combo of the window the key
// names ("Main", "frmAddEdit", "frmDeleteGroup", "frmDeleteGroup2",
// "frmEditGroup", "frmEditGroup2", "frmImprimir", "frmExportar",
// "frmImportar2"). Never clears, adds a leading entry or selects. A key outside that list, or a window that
// is not open, appends nothing. A failing query throws DbError.
void Carregar_Grupos(const QString &key);

// Rebuilds the users combo ComboUsers of "frmNovoGrupo" or "frmEditGroup":
// text 272 with item data 0 (shared by all users), then every user with his
// ID; selects entry 0 for "frmNovoGrupo" only. Other keys do nothing. A
// failing query or text throws DbError.
void Carregar_Utilizadores(const QString &key);

// "stop" switches off timerTarefas, timerPonto, TimerMailNotification and
// TimerMailNotification3; "start" switches on the first two and starts mail
// notification afresh. Exact words only: "Start" or "STOP" do nothing.
void Temporizadores(const QString &action);

// What a dialog opened over a disabled main window does when it closes:
// Temporizadores("start"), then the main window is enabled again.
void Fechar_Dialogo();

// Hands an address to the desktop: a "mailto:" address (everything after the
// scheme is the address, never headers), an http or https address, or a file.
// Other schemes are refused. Failures are not reported.
void Abrir_Endereco(const QString &address);

// Plays a wave file without waiting; every failure is silent.
void Tocar_Som(const QString &file);

// Tells the user that something he asked for failed, and why in his words
// (FailureText::of): that the database is not open, that its file is
// damaged, that the disk is full or read-only, that another program holds the
// book. Every failure that leaves an event handler ends here (Application's
// failure handler).
void reportFailure(const std::exception &error);

// What another user or copy of the program changed since a window read it
// ('what' says which record): keep this window's version, keep the stored
// one, or go back to the window (also Esc).
LoadedRow::Choice askWhichVersion(const QString &what, const QString &title = {});

// An editor's OK over the row it loaded (see LoadedRow::write): when another
// user or copy of the program changed the row meanwhile, the user is told so
// in the interface language and chooses to keep his changes, keep the stored
// version, or go back to the editor.
LoadedRow::Outcome storeEdited(LoadedRow &row, const QStringList &edited,
                               const std::function<void(const QStringList &values)> &store);
