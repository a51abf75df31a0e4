#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace Files {

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code sync(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    std::error_code result;
    if (::fsync(fd) != 0)
        result = lastError();
    ::close(fd);
    return result;
}

std::function<QStringList()> &bookFiles()
{
    static std::function<QStringList()> names;
    return names;
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    // Compares device and inode of what each name leads to; false when either is missing.
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                       std::filesystem::path(QFile::encodeName(b).toStdString()), error) &&
           !error;
}

void setBookFiles(std::function<QStringList()> names)
{
    bookFiles() = std::move(names);
}

bool isBookFile(const QString &path)
{
    if (path.isEmpty() || !bookFiles())
        return false;
    const QFileInfo candidate(path);
    const bool exists = candidate.exists();
    for (const QString &name : bookFiles()()) {
        if (exists ? sameFile(path, name)
                   : candidate.fileName() == QFileInfo(name).fileName() &&
                         sameFile(candidate.absolutePath(), QFileInfo(name).absolutePath()))
            return true;
    }
    return false;
}

std::error_code createNew(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    ::close(fd);
    return {};
}

std::error_code syncFile(const QString &path)
{
    return sync(path, O_RDWR);
}

std::error_code syncFolder(const QString &path)
{
    const std::error_code error = sync(path, O_RDONLY | O_DIRECTORY);
    // Some file systems keep no folder entries of their own to flush.
    return error == std::errc::invalid_argument ? std::error_code() : error;
}

} // namespace Files
