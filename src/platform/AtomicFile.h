#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

// Replaces a file's content in one step (write a temporary file, then rename),
// so an interrupted write never leaves half a file. With permissions given they
// are set before any byte is written. Creates the parent folder when missing.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         QFileDevice::Permissions permissions = {});

// A file the user gets whole or not at all. Its bytes go to a temporary file
// beside the target, through this device or by a writer that takes the
// temporary's name; commit() flushes them, syncs them to the disk, checks
// that every step worked and only then renames the file over the target.
// Until then an existing target keeps its bytes, and a file not committed is
// removed when this goes. The first failure is kept with its cause, so the
// user can be told why: a disk that fills up at the last bytes included.
class WholeFile : public QIODevice
{
  public:
    explicit WholeFile(const QString &target);
    ~WholeFile() override;

    // A document of its own, not a target's: the temporary is named from the
    // template (its XXXXXX made unique) and goes when this goes; finish()
    // completes it for another program to read by temporaryPath().
    struct Scratch
    {
    };
    WholeFile(Scratch, const QString &nameTemplate);

    // Creates the temporary file (the user's alone) and opens this device on
    // it for writing; false with the cause kept, also when the target is
    // there but may not be written.
    bool open();

    // The temporary file, for a writer that writes it by name (even by
    // replacing it): call fail() when that writer fails.
    QString temporaryPath() const { return m_temporary; }

    // A failure this device did not see (a writer by name); 'systemError' is
    // its errno, 0 when unknown. The first failure is the one kept.
    void fail(int systemError);

    // Writes out what is buffered, syncs the file to the disk and closes it,
    // checking each step and the file's size; false with the cause kept.
    bool finish();

    // finish(), then gives the file the mode of the file it replaces (else
    // the one the user's umask gives a new file) and renames it over the
    // target; a target that is a link keeps it, and the file it names is replaced.
    bool commit();

    bool failed() const { return m_failed; }
    // The cause of the first failure (an errno), 0 when not known.
    int systemError() const { return m_errno; }

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

  private:
    bool writeOut();
    bool failWith(int systemError);

    QString m_target;
    QString m_template;
    QString m_temporary;
    int m_fd = -1;
    QByteArray m_buffer;
    qint64 m_written = 0; // through this device, buffer included
    bool m_failed = false;
    int m_errno = 0;
    bool m_finished = false;
    bool m_committed = false;
};
