#pragma once

#include <QFileDevice>
#include <QString>

#include <functional>

// Runs 'work' in a forked child of the test process and returns what it
// returned (or -1 when the child did not end normally). When the tests run as
// root the child first becomes the unprivileged user "nobody", so that
// permissions bind there as they do for a user (root writes into any folder).
// The child shares the parent's memory as it was at the fork; it ends with
// _exit, running no destructor, and must not use the test framework's checks.
int inUnprivilegedChild(const std::function<int()> &work);

// The same in this process, for work that needs what the process has open
// (the book and its locks, which a forked child does not hold): while it
// lives, a process run by root acts as the user nobody (the test's folder
// made passable for it).
class ActingAsNobody
{
  public:
    explicit ActingAsNobody(const QString &testFolder);
    ~ActingAsNobody();
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;

  private:
    QString m_folder;
    bool m_root;
    QFileDevice::Permissions m_permissions;
};

