/*
 * Mounts a tmpfs of the given size on a folder and drives it into the states the tests need: full,
 * nearly full, emptied again, or read-only. All space is taken through one file named filler in
 * the folder. fill and leaveRoom write that file, and freeRoom removes it.
 */
#include "support/MountedFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

QString fillerOf(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("filler"));
}

} // namespace

MountedFolder::MountedFolder(const QString &folder, const QString &size) : m_folder(folder)
{
    EXPECT_TRUE(QDir().mkpath(folder));
    // Success is judged from mount's exit code alone. On failure the folder stays a plain folder,
    // and the destructor does not try to unmount it.
    m_mounted = QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder}) == 0;
    EXPECT_TRUE(m_mounted) << "the tests run as root, who can mount a small file system";
}

MountedFolder::~MountedFolder()
{
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_folder});
}

void MountedFolder::fill()
{
    QFile filler(fillerOf(m_folder));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // Writes 4 KiB blocks until one is written short or the flush fails, which is how a full file
    // system shows. The file closes when filler goes out of scope.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

void MountedFolder::leaveRoom(qint64 bytes)
{
    struct statvfs disk
    {
    };
    ASSERT_EQ(::statvfs(QFile::encodeName(m_folder).constData(), &disk), 0);
    // The space free to unprivileged writers, in fragment-size units: for example, 256 available
    // blocks of 4096 bytes give 1048576.
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    ASSERT_GE(free, bytes);
    QFile filler(fillerOf(m_folder));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // In that example, asking for 8192 bytes of room writes a filler of 1040384 bytes.
    ASSERT_EQ(filler.write(QByteArray(free - bytes, 'f')), free - bytes);
    ASSERT_TRUE(filler.flush());
}

void MountedFolder::freeRoom()
{
    // Fails the test when no filler exists, so it must follow fill or leaveRoom.
    ASSERT_TRUE(QFile::remove(fillerOf(m_folder)));
}

void MountedFolder::makeReadOnly()
{
    // Remounting read-only leaves m_mounted true, so the destructor still unmounts the folder.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                                {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}),
              0);
}
