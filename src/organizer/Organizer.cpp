/*
 * Fills the shared Neighbours table with the organiser's entry points. Most are lambdas that look
 * up the main window only when called, so registration works before that window exists.
 */
#include "organizer/Organizer.h"

#include "organizer/MailNotification.h"
#include "organizer/Messenger.h"
#include "organizer/TaskCheck.h"
#include "organizer/UpdateCheck.h"
#include "organizer/frmAddEditEmail.h"
#include "organizer/frmAddEditTarefa.h"
#include "organizer/frmAniversarios.h"
#include "organizer/frmListaTarefas.h"
#include "organizer/frmMemo.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "ui/Forms.h"

#include <QApplication>

namespace {

// A task window over the disabled main window, modally.
template <typename Window> void showOverMain()
{
    if (!Main::instance())
        return;
    const auto window = overDisabledMain<Window>();
    window->Load();
    Forms::showModal(window.get());
}

// Runs an action on the main window's state; nothing before the window exists.
template <typename Part, typename Action> std::function<void()> noMain(Action action)
{
    // The window is looked up at each call, not at registration. Messenger::of and TaskCheck::of
    // create their part on the window's first use.
    return [action] {
        if (Main *main = Main::instance())
            action(Part::of(*main));
    };
}

} // namespace

void registerOrganizer()
{
    Neighbours &n = neighbours();

    n.TimerDownload_Timer = noMain<UpdateCheck>([](UpdateCheck &u) { u.TimerDownload_Timer(); });
    n.Mostrar_Estado_Messenger = noMain<Messenger>([](Messenger &m) { m.Mostrar_Estado_Messenger(); });
    n.enviarMensagem = noMain<Messenger>([](Messenger &m) { m.enviarMensagem(); });
    // Written out instead of through noMain because it forwards an argument.
    n.sincronizarMessenger = [](bool comProgresso) {
        if (Main *main = Main::instance())
            Messenger::of(*main).sincronizar(comProgresso);
    };

    // Mail notification and its account editor.
    registerMailNotification();
    n.addEditEmail = [](qint64 account) {
        // The editor goes over whichever window is active, else over the main window. It lives on
        // the stack for the length of the modal run.
        QWidget *owner = QApplication::activeWindow() ? QApplication::activeWindow() : Main::instance();
        frmAddEditEmail editor(account, owner);
        Forms::showModal(&editor);
    };

    // --- tasks ---
    n.timerTarefas_Timer = noMain<TaskCheck>([](TaskCheck &c) { c.timerTarefas_Timer(); });
    n.timerPonto_Timer = noMain<TaskCheck>([](TaskCheck &c) { c.timerPonto_Timer(); });
    n.novaTarefa = [] { showOverMain<frmAddEditTarefa>(); }; // the command has set ModoTarefa "Add"
    n.listaTarefas = [] { showOverMain<frmListaTarefas>(); };

    // The birthday and memo entries call static members or free functions directly and never look
    // up the main window here.
    n.Listar_Aniversarios = &frmAniversarios::Listar_Aniversarios;
    n.mostrarAniversarios = [](bool modal) { frmAniversarios::instance().mostrar(modal); };
    n.timerAniversarios_Timer = &timerAniversarios_Timer;

    n.abrirMemo = [](const Recordset &memo) { frmMemo::abrir(memo); };
    n.novoMemo = [](const QString &titulo) { frmMemo::novo(titulo); };
    n.guardarMemos = &frmMemo::guardarMemos;
}
