#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The program as a whole: where its folder is, the files it is supplied with,
// and how it ends.
namespace Program {

// The program folder: the folder named by "--folder DIR" among the arguments,
// else the one named by the environment variable ZEMBRA_FOLDER, else the
// executable's folder.
QString folder(const QStringList &arguments, const QString &environment, const QString &executableFolder);

// What the command line asks for, read before anything is started (no
// display is needed, no file touched). The program's own options are
// "--folder DIR", "--help" (or "-h") and "--quit-after-first-paint" (for
// measuring the start); the toolkit's own (-platform NAME, -style NAME,
// -reverse, ... with one dash or two) pass to it. Anything else is refused.
struct CommandLine
{
    enum class Ask { Run, Help, Refused };
    Ask ask = Ask::Run;
    QString refusal; // for Refused: what is wrong, in one line
    QString folder;  // the value of --folder, empty when not given
};
CommandLine readCommandLine(const QStringList &arguments); // the program's name first

// How the program is started: what --help prints, and what follows a refusal.
QString usage();

// The files the program expects in its folder and is supplied with.
QStringList suppliedFiles();

// Copies each supplied file (and report template) that 'to' lacks from 'from';
// an existing file is never replaced. Returns the names copied.
QStringList copySuppliedFiles(const QString &from, const QString &to);

// Makes the pictures built into the program (flags, icons) available; the
// windows that show them call it, any number of times.
void loadResources();

// Ends the program at once: no window is closed or asked. Every change was
// stored when it was made, except text typed into a memo since its last store,
// which is stored first, without a question (leaving at the user's word asks
// before it calls this: see Main::memosGuardados). Leaves the event loop, or, before it runs, makes
// main() return instead of entering it.
void end(int exitCode = 0);
// From now on SIGTERM, SIGHUP and SIGINT end the program through end(), as
// Exit does and without a question: typed memo text stored, then the event
// loop left, after which the book is closed as at any end.
void endOnTerminationSignals();

// Whether end() has been called.
bool ending();

// Test seam: while set, end() records the end and calls the handler instead of
// leaving the event loop. reset() clears the handler and the record.
void setEndHandler(std::function<void(int exitCode)> handler);
void reset();

} // namespace Program
