#include "support/OfficeConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

QString converter()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

} // namespace

bool OfficeConversion::available()
{
    return !converter().isEmpty();
}

OfficeConversion::OfficeConversion(const QString &file, const QString &filter) : m_file(file)
{
    const QString profile = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("profile"))).toString();
    // A group of its own: the wrapper script starts the converter as its
    // child, and ending the group ends both.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The same locale wherever the tests run, for the forms it shows values in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process.setProcessEnvironment(environment);
    m_process.start(converter(), {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                  QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter,
                                  QStringLiteral("--outdir"), m_folder.filePath(QStringLiteral("out")), file});
    if (m_process.waitForStarted(30000))
        m_group = pid_t(m_process.processId());
}

OfficeConversion::~OfficeConversion()
{
    if (m_group > 0)
        ::kill(-m_group, SIGKILL);
    m_process.waitForFinished(30000);
}

QByteArray OfficeConversion::result(int ms, QString *why)
{
    const bool finished = m_group > 0 && m_process.waitForFinished(ms);
    const QDir out(m_folder.filePath(QStringLiteral("out")));
    const QStringList made = out.entryList(QDir::Files);
    if (finished && m_process.exitCode() == 0 && made.size() == 1) {
        QFile converted(out.filePath(made.first()));
        if (converted.open(QIODevice::ReadOnly))
            return converted.readAll();
    }
    *why = (finished ? QStringLiteral("the converter failed: ") : QStringLiteral("the converter did not finish: ")) +
           QString::fromUtf8(m_process.readAll());
    return QByteArray();
}

QByteArray convertedByOffice(const QString &file, const QString &filter, int ms)
{
    OfficeConversion conversion(file, filter);
    QString why;
    const QByteArray converted = conversion.result(ms, &why);
    if (converted.isEmpty())
        ADD_FAILURE() << QFileInfo(file).fileName().toStdString() << ": " << why.toStdString();
    return converted;
}
