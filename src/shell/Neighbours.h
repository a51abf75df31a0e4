#pragma once

#include "data/Recordset.h"

#include <QString>

class QWidget;

#include <functional>

// Entry points of the windows and procedures that the main window opens or
// runs but that live in other parts of the program (organiser, users and
// groups, options, printing and transfer). Each of those parts sets its entry
// points once at program start (in src/app/main.cpp, before Main is created).
// An entry point left unset means that window is not part of this build: the
// start-up skips the step that would run it, and the main window disables the
// menu items, toolbar buttons and tray entries that would open it, so no
// command is ever dead.
struct Neighbours
{
    // --- start-up ---

    // Login at start-up, shown modally: a successful login sets
    // UtilizadorActual, IDUtilizador and the six rights; Cancel ends the
    // program (Program::end).
    std::function<void()> loginArranque;
    // Unlock from the tray: the login window with UtilizadorActual filled in
    // and fixed, modeless; its OK swaps the locked icon for the normal one and
    // shows the main window.
    std::function<void()> loginDesbloquear;

    // Options dialog, modally, main window enabled. At a first run its Cancel
    // button is disabled (primeiraVez true).
    std::function<void(bool primeiraVez)> opcoes;
    // The same dialog shown modeless (the mail pop-up opens it after a failed check).
    std::function<void()> opcoesNaoModal;
    // Mail account editor frmAddEditEmail, modally: mode in state().ModoEmail
    // ("Add" or "Edit"), the account to edit given (0 when adding).
    std::function<void(qint64 account)> addEditEmail;

    // Opens one stored memo window from the current row of cmdListarMemos
    // (every column of TblMemos), modeless, its Save button hidden.
    std::function<void(const Recordset &memo)> abrirMemo;
    // A new memo window with that title and the memo defaults, modeless.
    std::function<void(const QString &titulo)> novoMemo;
    // Stores what open memos hold unstored (text typed since their last
    // store); true when all is stored. Leaving at the user's word (Exit, the
    // tray's Exit, the desktop session's end) asks: what cannot be stored is
    // said, and false means the user stays. Program::end runs it without a
    // question (after a termination signal nobody is there to answer).
    std::function<bool(bool perguntar)> guardarMemos;

    // Runs cmdListarAniversarios for the current user and, when it returns
    // any row, fills the birthday window from them; returns how many entries
    // the window holds (0 when no row came). Throws when the command fails.
    std::function<int()> Listar_Aniversarios;
    // Shows the birthday window: modally with its first entry selected at
    // start-up, modeless from the command.
    std::function<void(bool modal)> mostrarAniversarios;

    // Creates the presence object (Main::objMessenger) and runs
    // Sincronizar_Messenger, with the progress window when comProgresso.
    std::function<void(bool comProgresso)> sincronizarMessenger;
    // Instant message to the shown contact (menu mnuMessenger).
    std::function<void()> enviarMensagem;
    // Presence of the shown contact, every tick of TimerStatusOfContact.
    std::function<void()> Mostrar_Estado_Messenger;

    // Mail notification: start it afresh / resume it after a dialog.
    std::function<void()> Iniciar_Notificacao_Email;
    std::function<void()> Retomar_Notificacao_Email;
    // The "check mail now" command.
    std::function<void()> verificarEmail;

    // Ticks of the main window's timers that belong to the organiser.
    std::function<void()> timerTarefas_Timer;
    std::function<void()> timerPonto_Timer;
    std::function<void()> timerAniversarios_Timer;
    std::function<void()> TimerDownload_Timer;
    std::function<void()> TimerMailNotification_Timer;
    std::function<void()> TimerMailNotification3_Timer;

    // --- windows opened by commands (each shows its window as its command says) ---

    std::function<void()> novaTarefa;         // frmAddEditTarefa, mode "Add"
    std::function<void()> listaTarefas;       // frmListaTarefas
    std::function<void()> sobre;              // frmSobre
    std::function<void()> novoUtilizador;     // frmNovoUser
    std::function<void()> editarUtilizadores; // frmEditUser
    std::function<void()> eliminarUtilizador; // frmDeleteUser
    std::function<void()> novoGrupo;          // frmNovoGrupo
    // The same dialog modeless over another dialog (the contact editor opens
    // it when no group exists); that dialog stays in charge of the timers and
    // of the main window.
    std::function<void(QWidget *over)> novoGrupoNaoModal;
    std::function<void()> editarGrupo;        // frmEditGroup
    std::function<void()> eliminarGrupo;      // frmDeleteGroup
    // frmImprimir; with contactoSeleccionado its range is the selected contact.
    std::function<void(bool contactoSeleccionado)> imprimir;
    std::function<void()> envelope; // frmEnvelope
    std::function<void()> importar; // frmImportar
    std::function<void()> exportar; // frmExportar
    std::function<void()> backup;   // frmBackup
};

Neighbours &neighbours();
void resetNeighbours(); // every entry point unset (between tests)
