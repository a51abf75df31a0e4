#include "support/MountedFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString fillerOf(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("filler"));
}

} // namespace

MountedFolder::MountedFolder(const QString &folder, const QString &size) : m_folder(folder)
{
    EXPECT_TRUE(QDir().mkpath(folder));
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
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

void MountedFolder::freeRoom()
{
    ASSERT_TRUE(QFile::remove(fillerOf(m_folder)));
}

void MountedFolder::makeReadOnly()
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                                {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}),
              0);
}
