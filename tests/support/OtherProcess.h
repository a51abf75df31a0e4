#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Other processes on a book, as a user meets them: the sqlite3 shell, and this
// test program started again to run one test as a child that can be killed.

// The sqlite3 shell's arguments for a database, with the name collation loaded.
QStringList sqliteShellArguments(const QString &database);

// What the sqlite3 shell prints for one statement on a book (it must end
// well). The shell loads the program's name collation, so it can check and
// write the contacts' indexes.
QString otherProgram(const QString &book, const char *statement);

// Another program (the sqlite3 shell) with a database open, kept running
// between the statements it is given.
class OtherProgram
{
  public:
    explicit OtherProgram(const QString &database)
    {
        m_shell.start(QStringLiteral("sqlite3"), sqliteShellArguments(database));
        EXPECT_TRUE(m_shell.waitForStarted(10000)) << "the sqlite3 shell is needed";
    }
    ~OtherProgram()
    {
        m_shell.closeWriteChannel();
        if (!m_shell.waitForFinished(10000))
            kill();
    }

    // What the statements print, once they have run.
    QString run(const QByteArray &statements)
    {
        m_shell.write(statements + "\nSELECT 'ran';\n");
        QByteArray printed;
        while (!printed.endsWith("ran\n") && m_shell.waitForReadyRead(10000))
            printed += m_shell.readAllStandardOutput();
        EXPECT_TRUE(printed.endsWith("ran\n")) << m_shell.readAllStandardError().toStdString();
        printed.chop(4);
        return QString::fromUtf8(printed).trimmed();
    }

    // Ends it as kill -9 does: nothing of its own is cleaned up.
    void kill()
    {
        m_shell.kill();
        m_shell.waitForFinished(10000);
    }

  private:
    QProcess m_shell;
};

// Starts this test program running only the test 'filter', on this test's
// platform (offscreen, or the X server it runs on), with 'environment' added
// and in 'folder'.
void startChildTest(QProcess &child, const char *filter, const QProcessEnvironment &environment,
                    const QString &folder = QString());

// In a child test: the program folder its parent named in the environment
// variable, made the program's folder with its book there and English texts;
// empty when the test was not started as a child (it then skips).
QString childProgramFolder(const char *variable);

// The child's output read until it holds 'marker' (all of it when the marker
// never comes).
QByteArray readUntil(QProcess &child, const QByteArray &marker);

// Sends SIGTERM and waits for the process to end with its usual exit (code
// 0); one that has not ended after 'withinMs' (long enough for any loaded
// machine: it only tells a program that never ends) is killed. The output read.
QByteArray expectEndsOnSignal(QProcess &process, int withinMs = 30000);
