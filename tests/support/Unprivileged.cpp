/*
 * Runs work as the user nobody when the tests run as root: for good in a forked child, or, in this
 * process, by switching effective ids for a guard's lifetime.
 */
#include "support/Unprivileged.h"

#include <QFile>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

int inUnprivilegedChild(const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            // Groups, then group, then user: once the user id is nobody's the other two can no
            // longer change; 125 marks a failed drop.
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(125);
        }
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

ActingAsNobody::ActingAsNobody(const QString &testFolder) : m_folder(testFolder), m_root(::geteuid() == 0)
{
    if (!m_root)
        return;
    m_permissions = QFile::permissions(m_folder);
    QFile::setPermissions(m_folder, m_permissions | QFile::ExeOther);
    const passwd *nobody = ::getpwnam("nobody");
    EXPECT_TRUE(nobody && ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0)
        << "cannot act as the user nobody";
}

ActingAsNobody::~ActingAsNobody()
{
    if (!m_root)
        return;
    // User id first: as nobody the group id could not go back to root's.
    EXPECT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0);
    QFile::setPermissions(m_folder, m_permissions);
}
