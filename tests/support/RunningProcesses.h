#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

struct RunningProcess
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    QString name;
};

// The processes that run now, as /proc lists them; those that have ended but
// are not reaped yet are left out.
QList<RunningProcess> runningProcesses();
