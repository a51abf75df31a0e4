#include "admin/Admin.h"

#include "admin/frmDeleteGroup.h"
#include "admin/frmEditGroup.h"
#include "admin/frmNovoGrupo.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "ui/Forms.h"

namespace {

// A dialog over the disabled main window, modally; its close enables the window again.
template <typename Dialog> void showOverMain()
{
    Main *main = Main::instance();
    if (main)
        main->setEnabled(false);
    Dialog dialog(main);
    Forms::showModal(&dialog);
}

} // namespace

void registerAdmin()
{
    Neighbours &n = neighbours();
    n.novoGrupo = showOverMain<frmNovoGrupo>;
    n.novoGrupoNaoModal = [](QWidget *over) {
        auto *dialog = new frmNovoGrupo(over, true);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        Forms::showModeless(dialog);
    };
    n.eliminarGrupo = showOverMain<frmDeleteGroup>;
    n.editarGrupo = showOverMain<frmEditGroup>;
}
