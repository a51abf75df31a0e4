#pragma once

#include <QString>
#include <QtGlobal>

// A small file system of its own, mounted on a folder for as long as it
// lives (the tests run as root, who can mount one): a disk that fills up, or
// a medium that becomes read-only. Close every file on it before it goes.
class MountedFolder
{
  public:
    explicit MountedFolder(const QString &folder, const QString &size = QStringLiteral("1m"));
    ~MountedFolder();
    MountedFolder(const MountedFolder &) = delete;
    MountedFolder &operator=(const MountedFolder &) = delete;

    const QString &path() const { return m_folder; }
    bool mounted() const { return m_mounted; }

    void fill();                  // a file takes whatever room is left
    void leaveRoom(qint64 bytes); // a file takes all but that many bytes (whole pages)
    void freeRoom();              // and gives it back
    void makeReadOnly();          // from now on nothing on it can be written

  private:
    QString m_folder;
    bool m_mounted = false;
};
