#include "admin/Admin.h"
#include "organizer/Organizer.h"
#include "shell/Main.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "transfer/Transfer.h"
#include "ui/Application.h"

#include <QDir>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // The main window hides to the notification area; only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QString folder =
        Program::folder(app.arguments(), qEnvironmentVariable("ZEMBRA_FOLDER"), executableFolder);
    QDir().mkpath(folder);
    Program::copySuppliedFiles(executableFolder, folder);
    state().AppPath = QDir::toNativeSeparators(folder);

    // The windows of the other parts set their entry points (shell/Neighbours.h).
    registerOrganizer();
    registerAdmin();
    registerTransfer();

    Main window;
    window.Load(); // the start-up
    if (Program::ending())
        return 0;
    if (!window.startedHidden())
        window.showCentred();
    return app.exec();
}
