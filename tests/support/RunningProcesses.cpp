/*
 * Lists live processes by reading /proc/<pid>/stat, keeping each one's pid, parent, group and
 * command name.
 */
#include "support/RunningProcesses.h"

#include <QDir>
#include <QFile>

QList<RunningProcess> runningProcesses()
{
    QList<RunningProcess> running;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Entries that are not numbers, such as self, give 0 and are skipped.
        const int pid = entry.toInt();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype nameStart = line.indexOf('(') + 1;
        const qsizetype nameEnd = line.lastIndexOf(')');
        // Fields start two bytes past the last ')', so "7 (a) b) S 1 7" gives name "a) b", state
        // S, parent 1 and group 7; Z and X mark ended processes.
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (nameStart <= 0 || nameEnd < nameStart || fields.size() < 3 || fields[0] == "Z" || fields[0] == "X")
            continue;
        running.append({pid_t(pid), pid_t(fields[1].toInt()), pid_t(fields[2].toInt()),
                        QString::fromUtf8(line.mid(nameStart, nameEnd - nameStart))});
    }
    return running;
}
