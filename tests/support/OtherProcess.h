#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Other processes on a book, as a user meets them: the sqlite3 shell, and this
// test program started again to run one test as a child that can be killed.

// What the sqlite3 shell prints for one statement on a book (it must end well).
QString otherProgram(const QString &book, const char *statement);

// Starts this test program running only the test 'filter', on the offscreen
// platform, with 'environment' added and in 'folder'.
void startChildTest(QProcess &child, const char *filter, const QProcessEnvironment &environment,
                    const QString &folder = QString());

// The child's output read until it holds 'marker' (all of it when the marker
// never comes).
QByteArray readUntil(QProcess &child, const QByteArray &marker);
