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
        Main *main = Main::instance();
        // Disabled first: disabling a window afterwards disables the windows it owns too.
        if (main)
            main->setEnabled(false);
        auto wizard = std::make_unique<frmImportar>(main);
        wizard->setWindowTitle(textOrEmpty(82));
        Forms::showModal(wizard.get());
    };

    // The main window goes disabled before its dialog exists: disabling it
    // later would disable the dialog too.
    n.imprimir = [](bool contactoSeleccionado) {
        Main *main = Main::instance();
        if (main)
            main->setEnabled(false);
        auto window = std::make_unique<frmImprimir>(main);
        if (contactoSeleccionado)
            window->selectShownContact();
        Forms::showModal(window.get());
    };

    n.envelope = [] {
        Main *main = Main::instance();
        if (main)
            main->setEnabled(false);
        auto window = std::make_unique<frmEnvelope>(main);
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
