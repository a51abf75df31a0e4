/*
 * Routes report output into a temporary folder: the constructor hooks ReportControl with a
 * callback that hands each run a fresh path, the destructor removes the hook, and pdfText and
 * fileText read a run back.
 */
#include "support/ReportOutput.h"

#include "platform/gui/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QProcess>

void copyReportTemplates(const QString &programDir)
{
    const QDir supplied(QStringLiteral(ZEMBRA_PROGRAM_DIR));
    for (const QString &name : supplied.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(supplied.filePath(name), QDir(programDir).filePath(name));
}

ReportOutput::ReportOutput()
{
    // Kept for a person to look at, like the window pictures.
    m_folder.setAutoRemove(!qEnvironmentVariableIsSet("ZEMBRA_SHOTS"));
    // Runs are named run1, run2 and so on: onRun fires first, then the name takes the count plus
    // one, so the third run gets run3.
    ReportControl::setTestOutput([this] {
        if (onRun)
            onRun();
        m_paths << m_folder.filePath(QStringLiteral("run%1").arg(m_paths.size() + 1));
        return m_paths.last();
    });
}

ReportOutput::~ReportOutput()
{
    ReportControl::setTestOutput({});
}

QString ReportOutput::pdfText(int run) const
{
    QProcess pdftotext;
    // A negative run means the last one; with no runs the path is empty, pdftotext fails and the
    // marker text is returned instead.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path(run < 0 ? runs() - 1 : run), QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromLocal8Bit(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString ReportOutput::fileText(int run) const
{
    QFile file(path(run < 0 ? runs() - 1 : run));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    return QString::fromUtf8(file.readAll());
}
