// Every file a report run writes for the user is whole or not there: on a
// disk that fills up before, during or at the very end of the writing, the
// run fails saying why, a file already at the target keeps its bytes, and
// no temporary file is left beside it.

#include "platform/AtomicFile.h"
#include "ReportBook.h"
#include "shell/core/FailureText.h"
#include "support/MountedFolder.h"
#include "support/Unprivileged.h"
#include "ui/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <system_error>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cases of free room, given the size of the whole file.
struct Room
{
    const char *name;
    qint64 (*of)(qint64 whole);
};
const Room kRooms[] = {
    {"no room", [](qint64) { return qint64(0); }},
    {"room for part of it", [](qint64 whole) { return whole / 2 / 4096 * 4096; }},
    {"room for all but its last bytes", [](qint64 whole) { return (whole - 1) / 4096 * 4096; }},
};

struct Target
{
    const char *name;
    const char *file;
    int destination; // ReportControl::Destination
    int format;
};
const Target kTargets[] = {
    {"Save as PDF", "list.pdf", ReportControl::ToPrinter, 0},
    {"text", "list.txt", ReportControl::ToFile, ReportControl::Text},
    {"spreadsheet", "list.xlsx", ReportControl::ToFile, ReportControl::Spreadsheet},
    {"word processor", "list.odt", ReportControl::ToFile, ReportControl::WordProcessor},
};

class ReportWholeFile : public ReportOnManyPages
{
  protected:
    // Runs the phone list to the path as the target says; false with the
    // message said in 'said'.
    bool run(const Target &target, const QString &path, QString *said = nullptr)
    {
        MsgBox::setTestDouble(true);
        ReportControl::setTestOutput([path] { return path; });
        ReportControl report;
        prepare(report, target.destination);
        report.PrintFileType = target.format;
        const bool done = report.run();
        if (said && !MsgBox::shown().isEmpty())
            *said = MsgBox::shown().last().text;
        EXPECT_EQ(MsgBox::shown().size(), done ? 0 : 1);
        MsgBox::setTestDouble(false);
        return done;
    }
};

TEST_F(ReportWholeFile, AFullDiskFailsTheRunSaysWhyAndKeepsTheFileThatWasThere)
{
    const QString diskFull = FailureText::cause(std::error_code(ENOSPC, std::generic_category()));
    for (const Target &target : kTargets) {
        // The size of the whole file, written where there is room.
        const QString roomy = filePath(QLatin1String(target.file));
        ASSERT_TRUE(run(target, roomy)) << target.name;
        const qint64 whole = QFileInfo(roomy).size();
        ASSERT_GT(whole, 3 * 4096) << target.name;
        const QByteArray before = bytesOf(roomy);

        for (const Room &room : kRooms) {
            SCOPED_TRACE(std::string(target.name) + ", " + room.name);
            MountedFolder disk(filePath(QStringLiteral("disk")), QStringLiteral("4m"));
            ASSERT_TRUE(disk.mounted());
            // The file of an earlier run is there, and is to be replaced.
            const QString path = QDir(disk.path()).filePath(QLatin1String(target.file));
            ASSERT_TRUE(QFile::copy(roomy, path));
            disk.leaveRoom(room.of(whole));

            QString said;
            EXPECT_FALSE(run(target, path, &said));
            EXPECT_TRUE(said.startsWith(QStringLiteral("The file cannot be written: ") + path))
                << said.toStdString();
            EXPECT_TRUE(said.contains(diskFull)) << said.toStdString();
            EXPECT_TRUE(bytesOf(path) == before) << "the earlier file was changed";
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{QStringLiteral("filler"), QLatin1String(target.file)}));
        }
    }
}

// The length of an entry of a zip file, decompressed; -1 when it is not there.
qint64 entryLength(const QString &path, const char *name)
{
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return -1;
    zip_stat_t stat;
    const qint64 length = zip_stat(zip, name, 0, &stat) == 0 ? qint64(stat.size) : -1;
    zip_discard(zip);
    return length;
}

// The spreadsheet library writes the workbook's parts into files of its own in
// the temporary folder before it zips them, with no look at those writes: a
// temporary folder that fills while the target's folder has room cuts a part.
TEST_F(ReportWholeFile, ASpreadsheetWhosePartsTheTemporaryFolderCutFailsAndKeepsTheFileThatWasThere)
{
    const Target &target = kTargets[2];
    ASSERT_EQ(target.format, ReportControl::Spreadsheet);
    const QString roomy = filePath(QLatin1String(target.file));
    ASSERT_TRUE(run(target, roomy));
    const QByteArray before = bytesOf(roomy);
    // The rows' file and the sheet made of it (a little longer) are in the temporary folder at once.
    const qint64 sheet = entryLength(roomy, "xl/worksheets/sheet1.xml");
    ASSERT_GT(sheet, 16 * 4096);

    const QString diskFull = FailureText::cause(std::error_code(ENOSPC, std::generic_category()));
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
    const struct Cut
    {
        const char *name;
        qint64 room;
    } cuts[] = {
        {"the rows and half the sheet", sheet * 3 / 2},
        {"the rows and the sheet but its last pages", 2 * sheet - 2 * 4096},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.name);
        const QString folder = filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QLatin1String(target.file));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(roomy, path));
        {
            MountedFolder temporary(filePath(QStringLiteral("tmp")), QStringLiteral("8m"));
            ASSERT_TRUE(temporary.mounted());
            temporary.leaveRoom(cut.room / 4096 * 4096);
            qputenv("TMPDIR", QFile::encodeName(temporary.path()));

            QString said;
            EXPECT_FALSE(run(target, path, &said));
            if (hadTemporary)
                qputenv("TMPDIR", savedTemporary);
            else
                qunsetenv("TMPDIR");
            EXPECT_TRUE(said.startsWith(QStringLiteral("The file cannot be written: ") + path))
                << said.toStdString();
            EXPECT_TRUE(said.contains(diskFull)) << said.toStdString();
            EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("filler")});
        }
        EXPECT_TRUE(bytesOf(path) == before) << "the earlier file was changed";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QLatin1String(target.file)});
    }
}

// The file's own checks, for writers the runs above cannot reach: a device
// write that fails at its last bytes, and a writer by name that failed.
TEST_F(ReportWholeFile, AWholeFileIsRenamedOnlyWhenEveryStepWorked)
{
    MountedFolder disk(filePath(QStringLiteral("disk")), QStringLiteral("1m"));
    ASSERT_TRUE(disk.mounted());
    const QString target = QDir(disk.path()).filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(writeFileAtomically(target, "what was there"));
    const auto temporaries = [&] {
        return QDir(disk.path()).entryList({QStringLiteral(".kept*")}, QDir::Files | QDir::Hidden);
    };
    {
        // Every byte but the last fits.
        disk.leaveRoom(8192);
        WholeFile file(target);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write(QByteArray(8192 + 1, 'x')), 8192 + 1); // buffered: the disk says no later
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.systemError(), ENOSPC);
        disk.freeRoom();
    }
    EXPECT_EQ(bytesOf(target), QByteArray("what was there"));
    EXPECT_TRUE(temporaries().isEmpty());
    {
        WholeFile file(target);
        ASSERT_TRUE(file.open());
        file.fail(0); // a writer by name failed, cause unknown
        EXPECT_FALSE(file.commit());
        EXPECT_TRUE(file.failed());
    }
    EXPECT_EQ(bytesOf(target), QByteArray("what was there"));
    EXPECT_TRUE(temporaries().isEmpty());
    // The file the user kept private, reached through a link he made, is
    // replaced where it lies and stays private; the link stays a link.
    const QFileDevice::Permissions mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(target, mine));
    const QString link = QDir(disk.path()).filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString &path : {target, link}) {
        SCOPED_TRACE(path.toStdString());
        WholeFile file(path);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write("new"), 3);
        EXPECT_TRUE(file.commit());
        EXPECT_EQ(bytesOf(target), QByteArray("new"));
        EXPECT_EQ(QFile::permissions(target), mine | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(temporaries().isEmpty());
    }
    {
        // A file its owner made read-only is refused, though its folder may be written.
        const passwd *user = ::getpwnam("nobody");
        ASSERT_TRUE(user);
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), user->pw_uid, user->pw_gid), 0);
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther));
        ActingAsNobody nobody(programDir());
        for (const QString &path : {target, link}) {
            WholeFile file(path);
            EXPECT_FALSE(file.open()) << path.toStdString();
            EXPECT_EQ(file.systemError(), EACCES);
            EXPECT_FALSE(file.commit());
        }
    }
    EXPECT_EQ(bytesOf(target), QByteArray("new"));
    EXPECT_TRUE(temporaries().isEmpty());
}

} // namespace
