#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class ComboBox;
class QWidget;

// What the three group dialogs (new, delete, edit) have in common: the name
// rules, the changes to the book, each made as one transaction, and bringing
// the main window up to date afterwards.
namespace GroupDialogs {

// The longest group name the book keeps.
constexpr int NomeGrupoMax = 50;

// The typed name as it is stored: without leading and trailing blanks.
QString nomeGrupo(const QString &typed);

// Whether a name (already trimmed) can be stored; a name that is too long is
// refused with a message.
bool nomeAceite(const QString &nome);

// The changes. Each runs as one transaction and throws DbError after undoing
// everything when one of its statements fails.
void criar(const QString &nome, qint64 dono);
void renomear(qint64 grupo, const QString &nome);
void mudarDono(qint64 grupo, qint64 dono);
void moverContactos(qint64 deGrupo, qint64 paraGrupo);
void eliminarComContactos(qint64 grupo);
void moverEEliminar(qint64 grupo, qint64 destino);

// Runs a change; when it fails, says so with the text of that id and the
// cause, and returns false (the change left everything as it was).
bool executar(int textoFalha, const std::function<void()> &change);

// Rebuilds the main window's group filter (all groups, then the groups the
// user sees) and selects all groups, which reloads the contact list once.
void actualizarMain();

// The create-user button of the dialogs: refused without the right to manage
// users; otherwise the user dialog, which returns here when it closes.
void criarUtilizador();

// Selects the entry whose item data is the ID; false when no entry has it.
bool seleccionarPorId(ComboBox *combo, qint64 id);

// The item data of the selected entry, or -1 when none is selected.
qint64 idSeleccionado(const ComboBox *combo);

// Moves the window to the centre of the other one (or of its screen).
void centrar(QWidget *window, const QWidget *over);

} // namespace GroupDialogs
