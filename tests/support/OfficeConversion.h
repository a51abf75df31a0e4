#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// The office suite's headless converter run on one file, as a reader of the
// file: in a process group of its own and with a profile of its own in a
// temporary folder (test programs running side by side share nothing),
// bounded in time, and always ended with everything it started, its
// converting child included, once the conversion is over or given up.
class OfficeConversion
{
  public:
    // Whether the converter is installed.
    static bool available();

    // Starts converting 'file' to 'filter', as the converter's --convert-to
    // takes it ("fodt", "fods").
    OfficeConversion(const QString &file, const QString &filter);
    // Ends the converter's process group and removes its folder.
    ~OfficeConversion();
    OfficeConversion(const OfficeConversion &) = delete;
    OfficeConversion &operator=(const OfficeConversion &) = delete;

    // Waits at most 'ms' for the converted file and returns it; empty, with
    // what the converter said in *why, when it failed or did not finish.
    QByteArray result(int ms, QString *why);

    // Waits at most 'ms' until the converter has the file open, reading it;
    // false when it has not.
    bool converting(int ms);

    // The converter's process group (its first process's id).
    pid_t group() const { return m_group; }

  private:
    QTemporaryDir m_folder; // the profile and the converted file
    QString m_file;
    QProcess m_process;
    pid_t m_group = 0;
};
