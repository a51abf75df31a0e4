#include "admin/Admin.h"

#include "admin/frmDeleteGroup.h"
#include "admin/frmDeleteUser.h"
#include "admin/frmEditGroup.h"
#include "admin/frmEditUser.h"
#include "admin/frmLogin.h"
#include "admin/frmNovoGrupo.h"
#include "admin/frmNovoUser.h"
#include "shell/Main.h"
#include "admin/frmOpcoes.h"
#include "admin/frmSobre.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "ui/Forms.h"

#include <QPointer>

namespace {

// A dialog over the disabled main window, modally; its close enables the window again.
template <typename Dialog> void showOverMain()
{
    const auto dialog = overDisabledMain<Dialog>();
    Forms::showModal(dialog.get());
}

// Brings the window forward when it is open; false when it is not.
bool trazerParaFrente(QWidget *aberto)
{
    if (!aberto || !aberto->isVisible())
        return false;
    aberto->raise();
    aberto->activateWindow();
    return true;
}

// The one unlock window: clicking the locked icon again brings it forward.
void desbloquear()
{
    static QPointer<frmLogin> aberto;
    if (trazerParaFrente(aberto))
        return;
    auto *login = new frmLogin;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->txtUser->setText(state().UtilizadorActual);
    login->txtUser->setEnabled(false);
    aberto = login;
    Forms::showModeless(login);
}

} // namespace

void registerAdmin()
{
    Neighbours &n = neighbours();
    n.novoGrupo = showOverMain<frmNovoGrupo>;
    // One new-group window over the editor: asked again, it comes forward.
    n.novoGrupoNaoModal = [](QWidget *over) {
        static QPointer<frmNovoGrupo> aberto;
        if (trazerParaFrente(aberto))
            return;
        auto *dialog = new frmNovoGrupo(over, true);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        aberto = dialog;
        Forms::showModeless(dialog);
        dialog->activateWindow(); // the typing goes to it, not to the window beneath
    };
    n.eliminarGrupo = showOverMain<frmDeleteGroup>;
    n.editarGrupo = showOverMain<frmEditGroup>;
    n.loginArranque = [] {
        frmLogin login;
        Forms::showModal(&login);
    };
    n.loginDesbloquear = desbloquear;
    n.novoUtilizador = showOverMain<frmNovoUser>;
    n.editarUtilizadores = showOverMain<frmEditUser>;
    n.eliminarUtilizador = showOverMain<frmDeleteUser>;
    n.opcoes = [](bool primeiraVez) { frmOpcoes::abrir(true, primeiraVez); };
    n.opcoesNaoModal = [] { frmOpcoes::abrir(false); };
    n.sobre = showOverMain<frmSobre>;
}
