#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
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

QStringList engineFiles(const QString &path)
{
    if (path.isEmpty())
        return {};
    QByteArray resolved = QFile::encodeName(path);
    // The engine's own resolution, so the names are those it will use.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    QByteArray full(vfs->mxPathname + 1, '\0');
    if ((vfs->xFullPathname(vfs, resolved.constData(), int(full.size()), full.data()) & 0xff) == SQLITE_OK)
        resolved = full.left(qsizetype(std::strlen(full.constData())));
    // Where the engine cannot resolve the name it opens nothing; the name as given is judged.
    const QString database = QFile::decodeName(resolved);
    return {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"),
            database + QStringLiteral("-journal")};
}

bool engineReachesBook(const QString &path)
{
    const QStringList files = engineFiles(path);
    return std::any_of(files.begin(), files.end(), isBookFile);
}

QString irregularCompanion(const QString &path)
{
    const QStringList files = engineFiles(path);
    for (qsizetype i = 1; i < files.size(); ++i) {
        struct stat info = {};
        // Followed as the engine follows it: a link to a pipe is a pipe.
        if (::stat(QFile::encodeName(files[i]).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return files[i];
    }
    return {};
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

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Opening a pipe with no writer would wait for one: never wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromStdString(lastError().message()));
    struct stat info {};
    std::optional<QByteArray> content;
    QString why;
    if (::fstat(fd, &info) != 0) {
        why = QString::fromStdString(lastError().message());
    } else if (!S_ISREG(info.st_mode)) {
        why = QStringLiteral("not a regular file");
    } else if (info.st_size > maxBytes) {
        why = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    } else {
        // One byte past its size tells a file that grew since (or a file the
        // system makes up as it is read, which has no size).
        QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < data.size()) {
            const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got < 0)
                    why = QString::fromStdString(lastError().message());
                break;
            }
            filled += got;
        }
        if (why.isEmpty() && filled > info.st_size)
            why = QStringLiteral("changed while it was read");
        if (why.isEmpty()) {
            data.truncate(filled);
            content = std::move(data);
        }
    }
    ::close(fd);
    return content ? content : fail(why);
}

} // namespace Files
