/*
 * Works out the program folder, reads the command line before anything starts, copies supplied
 * files into a folder, loads the built-in resources once, and ends the program. folder() reads the
 * command line through readCommandLine, so the value of a toolkit option is skipped rather than
 * taken for --folder. end(), ending(), setEndHandler() and reset() share g_ending and
 * g_endHandler. The first end() calls neighbours().guardarMemos(false) and records the end; every
 * end() then passes the exit code to the handler if one is set, else to QCoreApplication::exit.
 * Termination signals reach end(0) through endOnTerminationSignals().
 */
#include "shell/Program.h"

#include "platform/TerminationSignals.h"
#include "shell/Neighbours.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Outside any namespace, as the resource initialiser must be declared there.
static void initZembraResources()
{
    Q_INIT_RESOURCE(zembra);
}

namespace {

// Set by the first end() and kept until reset(), so a later end() does not call guardarMemos
// again.
bool g_ending = false;
// While set, end() calls this instead of QCoreApplication::exit.
std::function<void(int)> g_endHandler;

} // namespace

namespace Program {

// The folder is made absolute against the current directory. With {"zembra","--folder","data"} and
// /home/u as current directory, the result is /home/u/data whatever the environment holds. A help
// or refused command line carries no folder, so it falls through to the environment or the
// executable.
QString folder(const QStringList &arguments, const QString &environment, const QString &executableFolder)
{
    // One reading of the command line: a toolkit option's value is not taken for --folder.
    if (const QString option = readCommandLine(arguments).folder; !option.isEmpty())
        return QDir(option).absolutePath();
    // An empty value, whether unset or set to "", counts as not given.
    if (!environment.isEmpty())
        return QDir(environment).absolutePath();
    return QDir(executableFolder).absolutePath();
}

namespace {

// The toolkit's command-line options (its application classes and the X11
// platform), without their leading dash, which Qt takes one or two of.
const QStringList &toolkitOptionsWithValue()
{
    // These names may take their value joined by '=' ("-style=fusion") or as the next argument
    // ("-style fusion").
    static const QStringList options = {QStringLiteral("platform"),
                                        QStringLiteral("platformpluginpath"),
                                        QStringLiteral("platformtheme"),
                                        QStringLiteral("plugin"),
                                        QStringLiteral("qwindowgeometry"),
                                        QStringLiteral("geometry"),
                                        QStringLiteral("qwindowtitle"),
                                        QStringLiteral("title"),
                                        QStringLiteral("qwindowicon"),
                                        QStringLiteral("icon"),
                                        QStringLiteral("session"),
                                        QStringLiteral("display"),
                                        QStringLiteral("name"),
                                        QStringLiteral("visual"),
                                        QStringLiteral("style"),
                                        QStringLiteral("stylesheet"),
                                        QStringLiteral("qmljsdebugger")};
    return options;
}

// These options take no value and are matched against the whole option, so "-reverse=1" is not one
// of them.
const QStringList &toolkitFlags()
{
    static const QStringList flags = {QStringLiteral("reverse"),     QStringLiteral("sync"),
                                      QStringLiteral("nograb"),      QStringLiteral("dograb"),
                                      QStringLiteral("testability"), QStringLiteral("widgetcount")};
    return flags;
}

} // namespace

// Index 0 is the program name and is skipped. The first --help or the first error returns at once,
// so later arguments are not checked. Trace {"zembra","--style","fusion","--folder","/d"}: "style"
// is a value option without '=', so "fusion" is skipped; --folder then takes "/d", and the result
// is Run with folder "/d".
CommandLine readCommandLine(const QStringList &arguments)
{
    const auto refused = [](const QString &why) { return CommandLine{CommandLine::Ask::Refused, why, {}}; };
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {CommandLine::Ask::Help, {}, {}};
        if (argument == QLatin1String("--folder")) {
            // The next argument is taken whatever it is, so "--folder --help" names a folder
            // called "--help".
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return refused(QStringLiteral("the option --folder needs a folder"));
            line.folder = arguments[++i];
            continue;
        }
        if (argument == QLatin1String("--quit-after-first-paint"))
            continue;
        // This refuses a bare word and a lone "-".
        if (!argument.startsWith(u'-') || argument.size() < 2)
            return refused(QStringLiteral("unexpected argument: ") + argument);
        // A lone "--" leaves an empty option, which matches no list and is refused as unknown.
        const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString name = option.section(u'=', 0, 0);
        if (toolkitFlags().contains(option))
            continue;
        if (toolkitOptionsWithValue().contains(name)) {
            // Without '=', the next argument is skipped unchecked as the value.
            if (!option.contains(u'='))
                ++i; // its value
            continue;
        }
        return refused(QStringLiteral("unknown option: ") + argument);
    }
    return line;
}

QString usage()
{
    return QStringLiteral("Usage: zembra [--folder DIR] [toolkit options]\n"
                          "\n"
                          "Starts Zembra, the contact manager and personal organiser.\n"
                          "\n"
                          "  --folder DIR  use DIR as the program folder (the database zembra.mdb,\n"
                          "                config.ini, sounds and pictures); without this option the\n"
                          "                folder named by the environment variable ZEMBRA_FOLDER,\n"
                          "                else the folder of the executable\n"
                          "  -h, --help    show this help and end\n"
                          "\n"
                          "The toolkit's own options (-platform NAME, -display DISPLAY, -style NAME,\n"
                          "-reverse, ...) are passed to it.\n");
}

// Report templates (*.tpl) are not listed here; copySuppliedFiles adds whatever the source folder
// holds.
QStringList suppliedFiles()
{
    return {QStringLiteral("zembra.mdb"),        QStringLiteral("tarefa.wav"),
            QStringLiteral("newemail.wav"),      QStringLiteral("memo.wav"),
            QStringLiteral("semfoto_big.jpg"),   QStringLiteral("semfoto_small.jpg"),
            QStringLiteral("fotoerro_big.jpg"),  QStringLiteral("fotoerro_small.jpg"),
            QStringLiteral("leiame.txt"),        QStringLiteral("memo.rpt"),
            QStringLiteral("lista.rpt"),         QStringLiteral("tarefa.rpt"),
            QStringLiteral("envelope_left.rpt"), QStringLiteral("envelope_center.rpt"),
            QStringLiteral("envelope_right.rpt")};
}

// The copy stops before anything is done when the target folder is missing or resolves to the same
// folder as the source.
QStringList copySuppliedFiles(const QString &from, const QString &to)
{
    QStringList copied;
    const QDir source(from);
    const QDir target(to);
    if (!target.exists() || QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return copied;
    QStringList names = suppliedFiles();
    names += source.entryList({QStringLiteral("*.tpl")}, QDir::Files);
    for (const QString &name : std::as_const(names)) {
        const QString sourcePath = source.filePath(name);
        const QString targetPath = target.filePath(name);
        // An existing target is never overwritten, and a name the source lacks, or holds as a
        // folder, is passed over silently.
        if (QFileInfo::exists(targetPath) || !QFileInfo(sourcePath).isFile())
            continue;
        // A failed copy is left out of the returned names and not reported otherwise.
        if (QFile::copy(sourcePath, targetPath)) {
            // A copy keeps the source's permissions; the user must be able to write his book.
            QFile::setPermissions(targetPath, QFile::permissions(targetPath) | QFile::WriteOwner);
            copied << name;
        }
    }
    return copied;
}

void loadResources()
{
    // The static local is initialised only once; the comma operator runs the initialiser and
    // yields true, so any number of calls register the resources once.
    static const bool loaded = (initZembraResources(), true);
    Q_UNUSED(loaded);
}

// The order matters: guardarMemos runs before g_ending is set, so only the first call reaches it.
// Every call still reaches the handler or the exit.
void end(int exitCode)
{
    TerminationSignals::exitPathBegins();
    // guardarMemos is a std::function that may be empty, hence the test.
    if (const auto &guardarMemos = neighbours().guardarMemos; guardarMemos && !g_ending)
        guardarMemos(false);
    g_ending = true;
    if (g_endHandler) {
        g_endHandler(exitCode);
        return;
    }
    QCoreApplication::exit(exitCode);
}

void endOnTerminationSignals()
{
    // Every signal ends with exit code 0.
    TerminationSignals::install([] { end(0); });
}

bool ending()
{
    return g_ending;
}

void setEndHandler(std::function<void(int exitCode)> handler)
{
    g_endHandler = std::move(handler);
}

// Returns the shared state to its start, so one test's end does not leak into the next.
void reset()
{
    g_ending = false;
    g_endHandler = nullptr;
}

} // namespace Program
