#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeFileAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !file.setPermissions(permissions))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

// What the device hands the system at once: few calls for a writer of small pieces.
constexpr qsizetype kBufferSize = 256 * 1024;

// Syncs the file at 'path' to the disk: a writer by name may have put another
// file there than the one this device opened. 0, else the errno.
int syncByName(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && result == 0)
        result = errno;
    return result;
}

} // namespace

WholeFile::WholeFile(const QString &target) : m_target(target)
{
    // A link keeps pointing at the file it names: that file is replaced.
    if (const QFileInfo link(target); link.isSymLink())
        m_target = link.symLinkTarget();
    const QFileInfo info(m_target);
    m_template = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

WholeFile::WholeFile(Scratch, const QString &nameTemplate) : m_template(nameTemplate) {}

WholeFile::~WholeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

bool WholeFile::failWith(int systemError)
{
    fail(systemError);
    return false;
}

void WholeFile::fail(int systemError)
{
    if (m_failed)
        return;
    m_failed = true;
    m_errno = systemError;
}

bool WholeFile::open()
{
    // A file its owner made read-only is not replaced by the rename: it is
    // refused as writing into it would be.
    if (!m_target.isEmpty()) {
        const QByteArray target = QFile::encodeName(m_target);
        if (::faccessat(AT_FDCWD, target.constData(), F_OK, AT_EACCESS) == 0 &&
            ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return failWith(errno);
    }
    QByteArray name = QFile::encodeName(m_template);
    const qsizetype unique = name.lastIndexOf("XXXXXX");
    const int suffix = unique < 0 ? 0 : int(name.size() - unique - 6);
    m_fd = ::mkostemps(name.data(), suffix, O_CLOEXEC);
    if (m_fd < 0)
        return failWith(errno);
    m_temporary = QFile::decodeName(name);
    m_buffer.reserve(kBufferSize);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 WholeFile::writeData(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    m_buffer.append(data, size);
    m_written += size;
    if (m_buffer.size() >= kBufferSize && !writeOut())
        return -1;
    return size;
}

bool WholeFile::writeOut()
{
    const char *p = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, p, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failWith(written < 0 ? errno : ENOSPC);
        p += written;
        left -= written;
    }
    m_buffer.clear();
    return true;
}

bool WholeFile::finish()
{
    if (m_finished)
        return !m_failed;
    m_finished = true;
    if (isOpen())
        QIODevice::close();
    if (m_fd < 0)
        return failWith(m_errno);
    if (!m_failed)
        writeOut();
    if (!m_failed && ::fsync(m_fd) != 0)
        failWith(errno);
    // The file system may say only now that the bytes could not be stored.
    if (::close(m_fd) != 0)
        fail(errno);
    m_fd = -1;
    if (m_failed)
        return false;
    const QByteArray path = QFile::encodeName(m_temporary);
    if (const int error = syncByName(path))
        return failWith(error);
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0)
        return failWith(errno);
    // Every byte handed to this device is in the file (a writer by name
    // wrote none through it).
    if (m_written > 0 && info.st_size != m_written)
        return failWith(0);
    return true;
}

bool WholeFile::commit()
{
    if (m_target.isEmpty() || !finish())
        return false;
    const QByteArray path = QFile::encodeName(m_temporary);
    const QByteArray target = QFile::encodeName(m_target);
    // A file replaced keeps its mode (one the user kept private stays so);
    // a new one gets what the user's umask gives a new file.
    struct stat existing
    {
    };
    mode_t mode = 0;
    if (::stat(target.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(path.constData(), mode) != 0)
        return failWith(errno);
    if (std::rename(path.constData(), target.constData()) != 0)
        return failWith(errno);
    m_committed = true;
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}
