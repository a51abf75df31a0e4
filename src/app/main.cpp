#include "admin/Admin.h"
#include "organizer/Organizer.h"
#include "shell/Main.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "transfer/Transfer.h"
#include "ui/Application.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// For measuring the start-up, never needed by a user: with the argument
// --quit-after-first-paint the program writes the moment its main window was
// first painted (the system's monotonic clock, in nanoseconds) and its
// resident memory then, and ends.
class FirstPaintProbe : public QObject
{
  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the paint has reached the screen.
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first-paint-ns %lld\nresident-kb %ld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, residentKb());
                std::fflush(stdout);
                Program::end();
            });
        }
        return false;
    }

  private:
    static long residentKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    return line.mid(6).trimmed().split(' ').value(0).toLong();
            }
        }
        return -1;
    }

    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    // Before anything is started: help and a refused option need no display
    // and touch no file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Program::CommandLine commandLine = Program::readCommandLine(arguments);
    if (commandLine.ask == Program::CommandLine::Ask::Help) {
        std::fputs(Program::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.ask == Program::CommandLine::Ask::Refused) {
        std::fprintf(stderr, "zembra: %s\n\n%s", commandLine.refusal.toLocal8Bit().constData(),
                     Program::usage().toLocal8Bit().constData());
        return 2;
    }

    Application app(argc, argv);
    // The main window hides to the notification area; only Exit, or a signal
    // asking the program to end, ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    Program::endOnTerminationSignals();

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
    FirstPaintProbe probe;
    if (app.arguments().contains(QStringLiteral("--quit-after-first-paint")))
        window.installEventFilter(&probe);
    window.Load(); // the start-up
    if (Program::ending())
        return 0;
    if (!window.startedHidden())
        window.showCentred();
    return app.exec();
}
