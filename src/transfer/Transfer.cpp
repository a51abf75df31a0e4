#include "transfer/Transfer.h"

#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/frmBackup.h"
#include "transfer/frmImportar.h"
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
        auto wizard = std::make_unique<frmImportar>(main);
        wizard->setWindowTitle(textOrEmpty(82));
        if (main)
            main->setEnabled(false);
        Forms::showModal(wizard.get());
    };

    n.backup = [] {
        // Shown over the main window, which stays enabled.
        auto window = std::make_unique<frmBackup>(Main::instance());
        Forms::showModal(window.get());
    };
}
