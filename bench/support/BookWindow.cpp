/*
 * Seeds one temporary program folder per book size on first request and keeps it until the process
 * ends. bookWindow() keeps a single main window at a time. It rebuilds the shared state for the
 * requested book, loads the window and shows it. closeBookWindow() destroys the window and resets
 * DE.
 */
#include "support/BookWindow.h"

#include "data/DE.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "support/Seed.h"
#include "ui/MsgBox.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int kGroups = 20;
constexpr unsigned kSeed = 42;

std::map<int, std::unique_ptr<QTemporaryDir>> &folders()
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    return made;
}

std::unique_ptr<Main> g_window;
int g_windowContacts = -1;

} // namespace

QString bookFolder(int contacts)
{
    // QTemporaryDir deletes its folder when it is destroyed, which here happens only when the
    // static map is destroyed at exit.
    auto &folder = folders()[contacts];
    if (!folder) {
        closeBookWindow(); // the seeding resets the shared state
        folder = std::make_unique<QTemporaryDir>();
        makeSeededProgramFolder(folder->path(), contacts, kGroups, kSeed);
    }
    return folder->path();
}

QString bookDatabase(int contacts)
{
    return bookFolder(contacts) + QStringLiteral("/zembra.mdb");
}

std::vector<int> bookSizes()
{
    // An unset or empty variable gives only the 100,000-contact book.
    if (qEnvironmentVariableIsEmpty("ZEMBRA_BENCH_MILLION"))
        return {100000};
    return {100000, 1000000};
}

Main &bookWindow(int contacts)
{
    // The same size returns the open window as it is, without loading it again.
    if (g_window && g_windowContacts == contacts)
        return *g_window;
    // The folder is made first, because seeding may close the window.
    const QString folder = bookFolder(contacts);
    closeBookWindow();
    resetState();
    state().AppPath = folder;
    state().CaminhoBD = folder + QStringLiteral("/zembra.mdb");
    // No message box may wait for a user during a run.
    MsgBox::setTestDouble(true);
    g_window = std::make_unique<Main>();
    g_window->Load(); // the start-up: all groups listed
    g_window->show();
    g_windowContacts = contacts;
    return *g_window;
}

void closeBookWindow()
{
    g_window.reset();
    g_windowContacts = -1;
    // DE is reset only after the window that used it is gone.
    DE::reset();
}
