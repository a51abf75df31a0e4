/*
 * Tests how the program picks its data folder, fills that folder with the files it supplies, and
 * reads its command line. Program::folder takes the --folder option first, then the environment
 * value, then the executable's folder. copySuppliedFiles copies from the program's folder only
 * what the target lacks. The command-line tests start the built program with no display and check
 * that help and refusals end it at once. They check the exit code and output stream, and that no
 * folder is made and no file beside the program changes.
 */
#include "shell/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The expected folder assumes the executable lives in /opt/zembra, which the test passes as the
// last argument.
struct FolderCase
{
    const char *name;
    QStringList arguments;
    const char *environment;
    const char *expected;
};

class ProgramFolder : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(ProgramFolder, ComesFromTheOptionThenTheEnvironmentThenTheExecutable)
{
    const FolderCase &c = GetParam();
    EXPECT_EQ(Program::folder(c.arguments, QString::fromLatin1(c.environment), QStringLiteral("/opt/zembra")),
              QString::fromLatin1(c.expected));
}

// A bare --folder falls through to the executable's folder, and an empty environment value is
// passed over in the same way.
INSTANTIATE_TEST_SUITE_P(
    Sources, ProgramFolder,
    ::testing::Values(FolderCase{"Option", {"zembra", "--folder", "/home/a/book"}, "/env", "/home/a/book"},
                      FolderCase{"Environment", {"zembra"}, "/env/book", "/env/book"},
                      FolderCase{"OptionWithoutValue", {"zembra", "--folder"}, "", "/opt/zembra"},
                      FolderCase{"Executable", {"zembra"}, "", "/opt/zembra"}),
    [](const auto &info) { return std::string(info.param.name); });

// Inside a void helper, ASSERT_TRUE returns only from the helper on a failed open, and the test
// goes on.
void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file reads as "(missing)" so the failure message shows it plainly instead of an empty
// array.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(SuppliedFiles, AreCopiedWhereMissingAndNeverReplaced)
{
    QTemporaryDir from;
    QTemporaryDir to;
    // Each supplied file holds its own name, so every copy can be traced to its source.
    for (const QString &name : Program::suppliedFiles())
        write(from.filePath(name), "supplied " + name.toUtf8());
    // The template is copied although suppliedFiles does not list it, while the build's cache file
    // must stay behind.
    write(from.filePath(QStringLiteral("envelope_left.tpl")), "template");
    write(from.filePath(QStringLiteral("CMakeCache.txt")), "not ours");
    // The target already holds a book, which must keep its content and not appear among the
    // copies.
    write(to.filePath(QStringLiteral("zembra.mdb")), "the user's book");

    // With N supplied names, the book is skipped and the template added, so exactly N names come
    // back.
    const QStringList copied = Program::copySuppliedFiles(from.path(), to.path());

    EXPECT_FALSE(copied.contains(QStringLiteral("zembra.mdb")));
    EXPECT_EQ(read(to.filePath(QStringLiteral("zembra.mdb"))), "the user's book");
    EXPECT_EQ(read(to.filePath(QStringLiteral("leiame.txt"))), "supplied leiame.txt");
    EXPECT_EQ(read(to.filePath(QStringLiteral("tarefa.wav"))), "supplied tarefa.wav");
    EXPECT_EQ(read(to.filePath(QStringLiteral("envelope_left.tpl"))), "template");
    EXPECT_FALSE(QFile::exists(to.filePath(QStringLiteral("CMakeCache.txt"))));
    EXPECT_EQ(copied.size(), Program::suppliedFiles().size()); // all but the book, plus the template

    // The program's own folder is left as it is.
    EXPECT_TRUE(Program::copySuppliedFiles(from.path(), from.path()).isEmpty());
}

// The command line is read before anything starts: help and a refusal need
// no display, make no folder and write no file, and the toolkit's own options
// pass (the tests run the program without a display).
struct CommandLineCase
{
    const char *name;
    QStringList arguments; // after the program folder's --folder, which names a folder not made yet
    int exitCode;          // 0: the usage on standard output; else it and the refusal on standard error
    // Text the usage stream must also hold: the usage line for help, or the refusal message.
    const char *refusal;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, HelpOrARefusalEndsAtOnceTouchingNoFile)
{
    const CommandLineCase &c = GetParam();
    QTemporaryDir root;
    // Neither folder exists. Both are checked afterwards to show that parsing made no folder from
    // the option or from ZEMBRA_FOLDER.
    const QString folder = root.filePath(QStringLiteral("never-made"));
    const QString environmentFolder = root.filePath(QStringLiteral("nor-this"));
    // ZEMBRA_PROGRAM_DIR comes from the build; config.ini beside the program must keep its
    // existence and modification time.
    const QString program = QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra");
    const QString besideProgram = QStringLiteral(ZEMBRA_PROGRAM_DIR "/config.ini");
    const QFileInfo before(besideProgram);

    QProcess zembra;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, help and refusals must still work, which shows they
    // come before any display is needed.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("ZEMBRA_FOLDER"), environmentFolder);
    zembra.setProcessEnvironment(environment);
    // The valid --folder comes first, so FolderWithoutItsValue ends the line with a bare --folder.
    zembra.start(program, QStringList{QStringLiteral("--folder"), folder} + c.arguments);
    ASSERT_TRUE(zembra.waitForFinished(30000)) << "the program did not end";

    EXPECT_EQ(zembra.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zembra.exitCode(), c.exitCode);
    const QString out = QString::fromLocal8Bit(zembra.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(zembra.readAllStandardError());
    // Help gives code 0 on standard output and a refusal gives code 2 on standard error; the other
    // stream must stay empty.
    const QString &usage = c.exitCode == 0 ? out : err;
    EXPECT_TRUE(usage.contains(QStringLiteral("--folder DIR"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral("ZEMBRA_FOLDER"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QLatin1String(c.refusal))) << usage.toStdString();
    EXPECT_TRUE((c.exitCode == 0 ? err : out).isEmpty()) << (c.exitCode == 0 ? err : out).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(environmentFolder));
    const QFileInfo after(besideProgram);
    EXPECT_EQ(after.exists(), before.exists());
    EXPECT_EQ(after.lastModified(), before.lastModified());
}

// The toolkit's own -platform, --style and -reverse options pass before --help, while an unknown
// -x refuses the run even with --help after it.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(CommandLineCase{"Help", {"--help"}, 0, "Usage: zembra"},
                      CommandLineCase{"ShortHelp", {"-h"}, 0, "Usage: zembra"},
                      CommandLineCase{"HelpAfterTheToolkitsOptions",
                                      {"-platform", "xcb", "--style=Fusion", "-reverse", "--help"},
                                      0,
                                      "Usage: zembra"},
                      CommandLineCase{"UnknownOption", {"--bogus"}, 2, "unknown option: --bogus"},
                      CommandLineCase{"UnknownOptionBeforeHelp", {"-x", "--help"}, 2, "unknown option: -x"},
                      CommandLineCase{"FolderWithoutItsValue", {"--folder"}, 2, "--folder needs a folder"},
                      CommandLineCase{"StrayArgument", {"notes.txt"}, 2, "unexpected argument: notes.txt"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
