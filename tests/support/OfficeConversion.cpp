/*
 * Runs soffice headless to convert one file and watches it from outside. The constructor starts it
 * in a new process group, with a profile and an output folder inside a QTemporaryDir. converting()
 * polls /proc for a process of that group that holds the file open. result() waits for the end and
 * reads the single converted file, and the destructor kills the whole group. m_group stays 0 when
 * the start failed, and each of these then acts as if nothing runs.
 */
#include "support/OfficeConversion.h"

#include "support/RunningProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace {

QString converter()
{
    // Looked up on PATH; an empty result means the converter is not installed.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

} // namespace

bool OfficeConversion::available()
{
    return !converter().isEmpty();
}

OfficeConversion::OfficeConversion(const QString &file, const QString &filter) : m_file(file)
{
    // The profile folder is given to the converter as a file URL inside the temporary folder, so
    // separate runs share no settings.
    const QString profile = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("profile"))).toString();
    // A group of its own: the wrapper script starts the converter as its
    // child, and ending the group ends both.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // The channels are merged, so the text result() puts in *why holds both standard output and
    // error output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The same locale wherever the tests run, for the forms it shows values in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process.setProcessEnvironment(environment);
    m_process.start(converter(), {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                  QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter,
                                  QStringLiteral("--outdir"), m_folder.filePath(QStringLiteral("out")), file});
    // Only a started process gives a group; otherwise m_group stays 0 and the destructor sends no
    // signal.
    if (m_process.waitForStarted(30000))
        m_group = pid_t(m_process.processId());
}

OfficeConversion::~OfficeConversion()
{
    // A negative pid sends SIGKILL to every process of the group, including the converting child,
    // not only the process QProcess knows.
    if (m_group > 0)
        ::kill(-m_group, SIGKILL);
    // Waits for QProcess to see its process end, so the QProcess is not destroyed while the
    // process still runs.
    m_process.waitForFinished(30000);
}

bool OfficeConversion::converting(int ms)
{
    // Uses the canonical path, because the fd links under /proc point at resolved paths.
    const QString file = QFileInfo(m_file).canonicalFilePath();
    const auto reading = [&] {
        for (const RunningProcess &process : runningProcesses()) {
            if (process.group != m_group)
                continue;
            // Each entry of /proc/<pid>/fd is a link to what that descriptor has open.
            const QDir open(QStringLiteral("/proc/%1/fd").arg(process.pid));
            for (const QString &fd : open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                if (QFile::symLinkTarget(open.filePath(fd)) == file)
                    return true;
            }
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (!reading()) {
        // Gives up as soon as the converter has ended, without waiting out ms, or once ms has
        // passed.
        if (m_process.state() != QProcess::Running || waited.hasExpired(ms))
            return false;
        QThread::msleep(20);
    }
    return true;
}

QByteArray OfficeConversion::result(int ms, QString *why)
{
    // Without a group the process never started, so it counts as not finished.
    const bool finished = m_group > 0 && m_process.waitForFinished(ms);
    const QDir out(m_folder.filePath(QStringLiteral("out")));
    const QStringList made = out.entryList(QDir::Files);
    // Success needs a finished process, exit code 0 and exactly one file in out. Anything else
    // falls through to the message, including a converted file that cannot be opened.
    if (finished && m_process.exitCode() == 0 && made.size() == 1) {
        QFile converted(out.filePath(made.first()));
        if (converted.open(QIODevice::ReadOnly))
            return converted.readAll();
    }
    *why = (finished ? QStringLiteral("the converter failed: ") : QStringLiteral("the converter did not finish: ")) +
           QString::fromUtf8(m_process.readAll());
    return QByteArray();
}
