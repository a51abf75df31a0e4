/*
 * Connects the transfer windows to the shell. registerTransfer stores one lambda for each entry
 * point in the shared Neighbours table, and each lambda builds its window, prepares it and shows
 * it modally when the shell calls it. Each window lives only for that call: its owner is released
 * when the lambda returns. Import, print and envelope windows come from overDisabledMain, while
 * export and backup take the main window directly as their parent.
 */
#include "transfer/Transfer.h"

#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/frmBackup.h"
#include "transfer/frmEnvelope.h"
#include "transfer/frmExportar.h"
#include "transfer/frmImportar.h"
#include "transfer/frmImprimir.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"

#include <memory>

void registerTransfer()
{
    Neighbours &n = neighbours();

    n.importar = [] {
        // Importing adds contacts: it needs the right to add them.
        if (!state().PermAdicionar) {
            MsgBox::show(textOrEmpty(102), MsgBox::OK, MsgBox::Critical);
            return;
        }
        auto wizard = overDisabledMain<frmImportar>();
        wizard->setWindowTitle(textOrEmpty(82));
        Forms::showModal(wizard.get());
    };

    // contactoSeleccionado makes the print window start from the contact shown in the main window,
    // before the window is shown.
    n.imprimir = [](bool contactoSeleccionado) {
        auto window = overDisabledMain<frmImprimir>();
        if (contactoSeleccionado)
            window->selectShownContact();
        Forms::showModal(window.get());
    };

    n.envelope = [] {
        auto window = overDisabledMain<frmEnvelope>();
        Forms::showModal(window.get());
    };

    n.exportar = [] {
        // Shown over the main window, which stays enabled.
        auto window = std::make_unique<frmExportar>(Main::instance());
        Forms::showModal(window.get());
    };

    n.backup = [] {
        // Shown over the main window, which stays enabled.
        auto window = std::make_unique<frmBackup>(Main::instance());
        Forms::showModal(window.get());
    };
}
