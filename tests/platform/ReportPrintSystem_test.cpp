// A report run and the print system: a print document the temporary folder
// cannot hold whole never reaches the printer, and Save as PDF does not ask
// the print system anything, so a print service that hangs cannot hold it.

#include "ReportBook.h"
#include "shell/core/FailureText.h"
#include "support/MountedFolder.h"
#include "support/OtherProcess.h"
#include "support/PrintScheduler.h"
#include "ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

using ReportPrintSystem = ReportOnManyPages;

TEST_F(ReportPrintSystem, APrintDocumentTheDiskCannotHoldWholeSendsNothingAndSaysWhy)
{
    PrintScheduler scheduler;
    if (!scheduler.running())
        GTEST_SKIP() << scheduler.whyNot().toStdString();
    // The size of the whole document: the same pages saved as a PDF.
    const QString saved = filePath(QStringLiteral("whole.pdf"));
    {
        ReportControl::setTestOutput([saved] { return saved; });
        ReportControl report;
        prepare(report, ReportControl::ToPrinter);
        ASSERT_TRUE(report.run()) << report.lastError().toStdString();
        ReportControl::setTestOutput(nullptr);
    }
    const qint64 whole = QFileInfo(saved).size();
    ASSERT_GT(whole, 3 * 4096);
    const QString diskFull = FailureText::cause(std::error_code(ENOSPC, std::generic_category()));
    const QByteArray temporaryBefore = qgetenv("TMPDIR");

    const struct
    {
        const char *name;
        qint64 room;
    } rooms[] = {
        {"no room", 0},
        {"room for part of the pages", whole / 2 / 4096 * 4096},
        {"room for all but the last bytes", (whole - 1) / 4096 * 4096},
    };
    for (const auto &room : rooms) {
        SCOPED_TRACE(room.name);
        MountedFolder disk(filePath(QStringLiteral("temporary")), QStringLiteral("4m"));
        ASSERT_TRUE(disk.mounted());
        disk.leaveRoom(room.room);
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        MsgBox::setTestDouble(true);
        ReportControl::setPrintDialogDouble([](QPrinter &printer) {
            printer.setPrinterName(PrintScheduler::printer());
            return printer.printerName() == PrintScheduler::printer();
        });
        ReportControl report;
        prepare(report, ReportControl::ToPrinter);
        ASSERT_TRUE(report.PrinterSelect());
        EXPECT_FALSE(report.run());
        const QList<MsgBox::Shown> shown = MsgBox::shown();
        MsgBox::setTestDouble(false);
        if (temporaryBefore.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporaryBefore);

        ASSERT_EQ(shown.size(), 1);
        const QString &said = shown[0].text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("The report could not be printed on: ") +
                                    PrintScheduler::printer()))
            << said.toStdString();
        EXPECT_TRUE(said.contains(disk.path())) << said.toStdString();
        EXPECT_TRUE(said.contains(diskFull)) << said.toStdString();
        EXPECT_TRUE(scheduler.jobs().isEmpty()) << "a job reached the printer";
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("filler")});
    }
}

const char kSilentChildOut[] = "ZEMBRA_SILENT_PRINT_SERVICE_OUT";

// The child of the test below: Save as PDF, asked of a print service that
// takes connections and never answers.
TEST_F(ReportPrintSystem, SaveAsPdfChildWithASilentPrintService)
{
    const QString out = qEnvironmentVariable(kSilentChildOut);
    if (out.isEmpty())
        GTEST_SKIP() << "started by the silent print service test as its child";
    ReportControl::setTestOutput([out] { return out; });
    ReportControl report;
    prepare(report, ReportControl::ToPrinter);
    EXPECT_TRUE(report.run()) << report.lastError().toStdString();
}

TEST(ReportPrintSystemSilent, SaveAsPdfDoesNotWaitOnAPrintServiceThatNeverAnswers)
{
    QTemporaryDir folder;
    // Every connection is taken and none answered, as by a print service
    // that hangs.
    QLocalServer silent;
    const QString socket = folder.filePath(QStringLiteral("silent.sock"));
    ASSERT_TRUE(silent.listen(socket));
    const QString out = folder.filePath(QStringLiteral("saved.pdf"));
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kSilentChildOut), out);
    // The child's print clients ask this socket (see PrintScheduler).
    environment.insert(QStringLiteral("ZEMBRA_TEST_PRINT_SOCKET"), socket);
    environment.insert(QStringLiteral("CUPS_SERVER"), socket);
    QProcess child;
    startChildTest(child, "ReportPrintSystem.SaveAsPdfChildWithASilentPrintService", environment);
    // The print clients wait a minute and more for each answer: this bound
    // is well under one.
    const bool ended = child.waitForFinished(30000);
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "Save as PDF waited on the print service";
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_GT(QFileInfo(out).size(), 0);
}

} // namespace
