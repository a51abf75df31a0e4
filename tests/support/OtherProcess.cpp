/*
 * Helpers for tests that need a second process on a book. One is the sqlite3 shell with the
 * collation extension loaded, either run once per statement or kept open by OtherProgram. The
 * other is this test binary started again with a gtest filter as a child test. startChildTest and
 * readUntil drive the parent side, childProgramFolder sets up the child's state from the variable
 * its parent passed, and expectEndsOnSignal checks that a child stops cleanly on SIGTERM.
 */
#include "support/OtherProcess.h"

#include "shell/core/SharedState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <csignal>

QStringList sqliteShellArguments(const QString &database)
{
    // -cmd runs the .load before the database is used, and -batch runs the shell without prompts.
    // The library is looked for beside this test program.
    return {QStringLiteral("-batch"), QStringLiteral("-cmd"),
            QStringLiteral(".load ") + QCoreApplication::applicationDirPath() +
                QStringLiteral("/libzembra_collation"),
            database};
}

QString otherProgram(const QString &book, const char *statement)
{
    QProcess shell;
    // The statement goes last, after the database, so the shell runs it and exits.
    shell.start(QStringLiteral("sqlite3"), sqliteShellArguments(book) << QString::fromUtf8(statement));
    EXPECT_TRUE(shell.waitForFinished(10000)) << "the sqlite3 shell is needed";
    // These are EXPECT, not ASSERT: a failing statement is reported and its output is still
    // returned.
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

void startChildTest(QProcess &child, const char *filter, const QProcessEnvironment &environment,
                    const QString &folder)
{
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    // Entries in environment replace same-named entries from this process.
    all.insert(environment);
    // On this test's own platform: a test on an X server starts its children there.
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    child.setProcessEnvironment(all);
    if (!folder.isEmpty())
        child.setWorkingDirectory(folder);
    // The child is this very executable, running only the tests that the filter matches.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
    ASSERT_TRUE(child.waitForStarted());
}

QByteArray readUntil(QProcess &child, const QByteArray &marker)
{
    QByteArray output;
    // Each wait allows 30 s of silence. The loop also ends when the child closes its output, and
    // what came so far is returned.
    while (!output.contains(marker) && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    return output;
}

QString childProgramFolder(const char *variable)
{
    // Only a parent test sets the variable; without it, state() is left untouched.
    const QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty())
        return folder;
    // The folder becomes AppPath and its zembra.mdb becomes CaminhoBD, both with native
    // separators.
    state().AppPath = QDir::toNativeSeparators(folder);
    state().CaminhoBD = QDir::toNativeSeparators(folder + QStringLiteral("/zembra.mdb"));
    state().IdiomaActual = QStringLiteral("InglesUK");
    return folder;
}

QByteArray expectEndsOnSignal(QProcess &process, int withinMs)
{
    EXPECT_EQ(process.state(), QProcess::Running) << "ended before the signal";
    EXPECT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    QElapsedTimer took;
    took.start();
    const bool ended = process.waitForFinished(withinMs);
    // The time from the signal to the end is kept for the failure message about the exit code.
    const qint64 ms = took.elapsed();
    // A process that has not ended is killed so the test does not leave it running, and the test
    // still fails below.
    if (!ended) {
        process.kill();
        process.waitForFinished(30000);
    }
    // Standard output comes first, then error output; the two are not interleaved.
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_TRUE(ended) << "the signal was not honoured within " << withinMs << " ms\n"
                       << output.toStdString();
    // Exit status and code are checked only for a process that ended on its own. NormalExit with
    // code 0 means it handled SIGTERM and returned normally.
    if (ended) {
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << ms << " ms\n" << output.toStdString();
    }
    return output;
}
