// Every door through which a file name from outside reaches the program
// (a data file to import, a contact's photo, an export, PDF or print-to-file
// target, a merge source, a sound, a report template) refuses the open book under any name:
// a hard link, its own name relative to the working folder, a symbolic link,
// and its log and shared memory; a door that hands the name to the database
// engine (a merge source, the database typed in the options, a backup's
// folder) also refuses a link to a database elsewhere beside which the engine
// would open one of the book's files, and a database beside which a file the
// engine would open is a pipe or a folder. Had the door opened and closed the
// file, the program would have lost its locks on the book: another program
// would then take itself for the only user, delete or rebuild the book's log
// files, and rows the program or another one committed would be lost; at a
// pipe it would wait for ever. Each case runs the program in a child process,
// lets another program commit a row, reads the book with the sqlite3 shell,
// lets the child write, and kills it with SIGKILL. The chooser of files,
// listing the book's folder, must not read those files either.
#include "admin/frmOpcoes.h"
#include "contacts/ContactPhoto.h"
#include "data/DE.h"
#include "data/DbError.h"
#include "platform/gui/Sound.h"
#include "platform/gui/report/ReportControl.h"
#include "platform/gui/report/ReportTemplate.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"
#include "support/UiDoubles.h"
#include "transfer/Backup.h"
#include "transfer/DatabaseMerge.h"
#include "transfer/OldDataFile.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFolder[] = "ZEMBRA_DOOR_CHILD_FOLDER";
const char kDoor[] = "ZEMBRA_DOOR_CHILD_DOOR";
const char kName[] = "ZEMBRA_DOOR_CHILD_NAME";
const char kCompanion[] = "ZEMBRA_DOOR_CHILD_COMPANION";
const char kFileDialog[] = "FileDialog";

// What a door did with a name: whether it refused it, and what it said.
struct Outcome
{
    bool refused = false;
    QString said;
};

// The phone list run once to the destination, its output chosen by the
// caller beforehand (a test output or a print dialog's choice).
Outcome phoneList(int destination)
{
    ReportControl control;
    control.ReportFileName = QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/lista.rpt");
    control.DataSource = DE::instance().cn.path();
    control.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    control.Destination = destination;
    control.PrintFileType = ReportControl::Text;
    const bool done = (destination != ReportControl::ToPrinter || control.PrinterSelect()) && control.run();
    ReportControl::setTestOutput(nullptr);
    ReportControl::setPrintDialogDouble(nullptr);
    return {!done, control.lastError()};
}

// Written through the control's test output: an export, or else a PDF.
Outcome report(const QString &target, int destination)
{
    ReportControl::setTestOutput([target] { return target; });
    return phoneList(destination);
}

struct Door
{
    const char *name;
    bool saysWhy; // false: the file is left out without a word (a photo, a sound)
    std::function<Outcome(const QString &name)> pass;
};

const Door kDoors[] = {
    {"Import", true,
     [](const QString &name) {
         QString why;
         const bool read = OldDataFile::read(name, &why).has_value();
         return Outcome{!read, why};
     }},
    {"Photo", false,
     [](const QString &name) {
         PhotoLoader photos;
         const QString file = ContactPhoto::resolve(name, state().AppPath);
         return Outcome{!photos.load(file, PhotoLoader::Sizing::FitByDivisor).ok, QString()};
     }},
    {"Export", true, [](const QString &name) { return report(name, ReportControl::ToFile); }},
    {"Pdf", true, [](const QString &name) { return report(name, ReportControl::ToPrinter); }},
    {"PrintToFile", true,
     [](const QString &name) {
         // The print dialog's choice: a printer that writes a PDF file of that name.
         ReportControl::setPrintDialogDouble([name](QPrinter &printer) {
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(name);
             return true;
         });
         return phoneList(ReportControl::ToPrinter);
     }},
    {"Merge", true,
     [](const QString &name) {
         try {
             DatabaseMerge merge(name);
             return Outcome{false, QString()};
         } catch (const DbError &error) {
             return Outcome{true, error.message()};
         }
     }},
    {"Sound", false,
     [](const QString &name) {
         const bool started = Sound::play(name);
         QTest::qWait(300); // the sound is read after play() returns
         return Outcome{!started, QString()};
     }},
    {"Template", true,
     [](const QString &name) {
         QString why;
         const bool loaded = ReportTemplate::load(name, &why).has_value();
         return Outcome{!loaded, why};
     }},
};

// The doors that hand a name to the database engine, beside the merge: the
// check of the database typed in the options, and a backup into a folder.
const Door kEngineDoors[] = {
    {"Options", true,
     [](const QString &name) {
         frmOpcoes options;
         const bool usable = options.databaseUsable(QFileInfo(name).absoluteFilePath());
         const QList<MsgBox::Shown> said = MsgBox::shown();
         return Outcome{!usable, said.isEmpty() ? QString() : said.last().text};
     }},
    {"Backup", true,
     [](const QString &name) {
         try {
             Backup::copyTo(name);
             return Outcome{false, QString()};
         } catch (const DbError &error) {
             return Outcome{true, error.message()};
         }
     }},
};

const Door &door(const char *name)
{
    const auto named = [name](const Door &d) { return std::string(d.name) == name; };
    const Door *found = std::find_if(std::begin(kDoors), std::end(kDoors), named);
    if (found == std::end(kDoors))
        found = std::find_if(std::begin(kEngineDoors), std::end(kEngineDoors), named);
    return *found;
}

// A merge source given as a symbolic link in the book's folder to a book in
// another folder, left with its log and shared memory by a killed writer.
const char kSourceLink[] = "source.dat";
const char kSourceTarget[] = "elsewhere/source.mdb";

// A file beside the source link's target, named as the engine names the files
// it keeps beside a database, that is a hard link to one of the open book's files.
struct Companion
{
    const char *label;
    const char *suffix;     // beside the link's target
    const char *bookSuffix; // of the book's file it links to
};

const Companion kCompanions[] = {
    {"SharedMemoryBesideTheLinksTarget", "-shm", "-shm"},
    {"LogBesideTheLinksTarget", "-wal", "-wal"},
    // The book itself where the engine looks for a hot journal: the book has
    // no journal of its own while its log is in use.
    {"JournalBesideTheLinksTarget", "-journal", ""},
};

// In the child, once the book is open and has its log and shared memory.
void layCompanion(const QString &folder, const QString &label)
{
    for (const Companion &c : kCompanions) {
        if (label != QLatin1String(c.label))
            continue;
        const std::string target =
            QDir(folder).filePath(QLatin1String(kSourceTarget) + QLatin1String(c.suffix)).toStdString();
        std::filesystem::remove(target);
        std::filesystem::create_hard_link(
            (DE::instance().cn.path() + QLatin1String(c.bookSuffix)).toStdString(), target);
    }
}

// The child: the program with its book open passes one door with one name,
// says what the door did, and writes five contacts when told to, until it is killed.
TEST(OpenBookDoorChild, PassesADoorThenWritesWhenTold)
{
    const QString folder = childProgramFolder(kFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the open book door tests as their child";
    state().IDUtilizador = QStringLiteral("0");
    installUiDoubles();
    Sound::setTestDouble(false); // the sound door reads its file for real
    DE::instance();
    layCompanion(folder, qEnvironmentVariable(kCompanion));
    // Another program commits a row meanwhile: it is in the book's log only.
    std::cout << "book-open" << std::endl;
    std::string line;
    std::getline(std::cin, line);

    const QByteArray doorName = qgetenv(kDoor);
    if (doorName == kFileDialog) {
        // The real chooser lists the book's folder for a while, then is cancelled.
        CommonDialog::setTestDouble(false);
        bool shown = false;
        QTimer::singleShot(1500, [&shown] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            shown = dialog != nullptr;
            if (dialog)
                dialog->reject();
        });
        CommonDialog::openFile(QString(), folder, QStringLiteral("Pictures|*.jpg"));
        std::cout << "shown=" << shown << "\ndoor-passed" << std::endl;
    } else {
        const Outcome outcome = door(doorName.constData()).pass(qEnvironmentVariable(kName));
        std::cout << "refused=" << outcome.refused << "\nsaid=" << outcome.said.toUtf8().toBase64().data()
                  << "\nbook=" << textOrEmpty(2010).toUtf8().toBase64().data() << "\ndoor-passed"
                  << std::endl;
    }

    std::getline(std::cin, line);
    DE::instance().cn.execute("INSERT INTO TblLista (Nome, Grupo) VALUES "
                              "('Kept 1', 1), ('Kept 2', 1), ('Kept 3', 1), ('Kept 4', 1), ('Kept 5', 1)");
    std::cout << "written" << std::endl;
    std::getline(std::cin, line); // killed meanwhile
}

// Whether another process holds a lock on any of those bytes of the file.
bool lockedByAnother(const QString &path, off_t start, off_t length)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

QString field(const QByteArray &output, const QByteArray &key)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return QString();
}

QString decoded(const QString &base64)
{
    return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
}

struct Name
{
    const char *label;
    const char *name; // in the book's folder, the child's working folder
};

const Name kNames[] = {
    {"HardLink", "link.dat"},  {"RelativeName", "zembra.mdb"},     {"SymbolicLink", "soft.dat"},
    {"Log", "zembra.mdb-wal"}, {"SharedMemory", "zembra.mdb-shm"},
};

// Failures name the case, not its bytes.
void PrintTo(const Door &door, std::ostream *out)
{
    *out << door.name;
}

void PrintTo(const Name &name, std::ostream *out)
{
    *out << name.label;
}

void PrintTo(const Companion &companion, std::ostream *out)
{
    *out << companion.label;
}

// Runs the child on a fresh book beside a hard and a symbolic link to it
// ('lay' adds files of its own to the folder): once the child has the book
// open, another program commits a contact to it, which stays in the book's
// log; 'atDoor' gets what the child printed once the door is passed. Then the
// program must still hold its read locks, another program reads the book, the
// child writes five contacts and is killed (SIGKILL): the other program's
// contact and the five are in the book.
void passTheDoorThenCheckTheBook(const char *door, const char *name,
                                 const std::function<void(const QByteArray &output)> &atDoor,
                                 const char *companion = "",
                                 const std::function<void(const QDir &folder)> &lay = {})
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString book = folder.filePath(QStringLiteral("zembra.mdb"));
    ASSERT_TRUE(copySuppliedBook(book));
    std::filesystem::create_hard_link(book.toStdString(),
                                      folder.filePath(QStringLiteral("link.dat")).toStdString());
    ASSERT_TRUE(QFile::link(book, folder.filePath(QStringLiteral("soft.dat"))));
    if (*companion) {
        const QString target = folder.filePath(QLatin1String(kSourceTarget));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("elsewhere")) && copySuppliedBook(target));
        OtherProgram writer(target);
        writer.run("PRAGMA journal_mode = WAL; INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES "
                   "('Theirs', 0);");
        writer.kill();
        ASSERT_TRUE(QFile::exists(target + QStringLiteral("-wal")) &&
                    QFile::exists(target + QStringLiteral("-shm")));
        ASSERT_TRUE(QFile::link(target, folder.filePath(QLatin1String(kSourceLink))));
    }
    if (lay)
        lay(QDir(folder.path()));

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kFolder), folder.path());
    environment.insert(QString::fromLatin1(kDoor), QString::fromLatin1(door));
    environment.insert(QString::fromLatin1(kName), QString::fromLatin1(name));
    environment.insert(QString::fromLatin1(kCompanion), QString::fromLatin1(companion));
    startChildTest(child, "OpenBookDoorChild.PassesADoorThenWritesWhenTold", environment, folder.path());
    const auto killChild = qScopeGuard([&] {
        child.kill();
        child.waitForFinished();
    });
    ASSERT_TRUE(readUntil(child, "book-open").contains("book-open"))
        << child.readAllStandardError().toStdString();
    otherProgram(book, "INSERT INTO TblLista (Nome, Grupo) VALUES ('Theirs', 1)");
    child.write("go\n");
    const QByteArray output = readUntil(child, "door-passed");
    ASSERT_TRUE(output.contains("door-passed"))
        << output.toStdString() << child.readAllStandardError().toStdString();
    atDoor(output);

    // The engine's shared range of the book and the first user's byte of the shared memory.
    EXPECT_TRUE(lockedByAnother(book, 0x40000002, 510));
    EXPECT_TRUE(lockedByAnother(book + QStringLiteral("-shm"), 128, 1));

    EXPECT_EQ(otherProgram(book, "SELECT count(*) FROM TblLista NOT INDEXED WHERE Nome LIKE 'Kept%'"),
              QStringLiteral("0"));
    child.write("write\n");
    ASSERT_TRUE(readUntil(child, "written").contains("written"));
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(otherProgram(book, "SELECT count(*) FROM TblLista NOT INDEXED WHERE Nome LIKE 'Kept%'"),
              QStringLiteral("5"));
    EXPECT_EQ(otherProgram(book, "SELECT count(*) FROM TblLista NOT INDEXED WHERE Nome = 'Theirs'"),
              QStringLiteral("1"));
}

class OpenBookDoor : public ::testing::TestWithParam<std::tuple<Door, Name>>
{
};

// The door refused the name, and said it is the open book where it says why.
std::function<void(const QByteArray &)> refusedAsTheBook(const Door &door)
{
    return [&door](const QByteArray &output) {
        EXPECT_EQ(field(output, "refused"), QStringLiteral("1"));
        if (!door.saysWhy)
            return;
        const QString bookText = decoded(field(output, "book"));
        ASSERT_FALSE(bookText.isEmpty());
        const QString said = decoded(field(output, "said"));
        EXPECT_TRUE(said.contains(bookText)) << said.toStdString();
    };
}

TEST_P(OpenBookDoor, RefusesTheBookWhichKeepsItsLocksAndItsLaterRows)
{
    const auto &[door, name] = GetParam();
    passTheDoorThenCheckTheBook(door.name, name.name, refusedAsTheBook(door));
}

// The engine opens the files beside the database a link leads to, not beside
// the link: a door that hands a name to the engine judges those.
class OpenBookCompanionDoor : public ::testing::TestWithParam<std::tuple<const char *, Companion>>
{
};

TEST_P(OpenBookCompanionDoor, RefusesASourceWhoseFileBesideTheLinksTargetIsTheBooks)
{
    const auto &[doorName, companion] = GetParam();
    const Door &d = door(doorName);
    passTheDoorThenCheckTheBook(d.name, kSourceLink, refusedAsTheBook(d), companion.label);
}

// The merge's source, and the database typed in the options, which is only
// checked, never opened beside the book's files.
INSTANTIATE_TEST_SUITE_P(EngineDoors, OpenBookCompanionDoor,
                         ::testing::Combine(::testing::Values("Merge", "Options"),
                                            ::testing::ValuesIn(kCompanions)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).label;
                         });

// A file the engine keeps beside a database, that is there but is no regular
// file. Opening a named pipe with no writer waits for one for ever; a folder
// or a device fails midway.
struct Irregular
{
    const char *label;
    const char *suffix;
    bool pipe; // else a folder
};

const Irregular kIrregulars[] = {
    {"PipeAsJournal", "-journal", true},
    {"PipeAsLog", "-wal", true},
    {"FolderAsSharedMemory", "-shm", false},
};

void PrintTo(const Irregular &irregular, std::ostream *out)
{
    *out << irregular.label;
}

class IrregularCompanionDoor : public ::testing::TestWithParam<std::tuple<const char *, Irregular>>
{
};

// Refused at once, naming the file, before the engine opens anything: the
// child passes the door and goes on, and the book keeps every row.
TEST_P(IrregularCompanionDoor, IsRefusedNamingItAndTheBookKeepsItsRows)
{
    const char *doorName = std::get<0>(GetParam());
    const Irregular irregular = std::get<1>(GetParam());
    // A database elsewhere; the backup's door gets its folder, the others the file.
    const QString database = QStringLiteral("elsewhere/") + QLatin1String(Backup::FileName);
    const bool backup = std::string(doorName) == "Backup";
    const QString companion = database + QLatin1String(irregular.suffix);
    passTheDoorThenCheckTheBook(
        doorName, backup ? "elsewhere" : "elsewhere/Zembra.mdb",
        [&companion](const QByteArray &output) {
            EXPECT_EQ(field(output, "refused"), QStringLiteral("1"));
            const QString said = decoded(field(output, "said"));
            EXPECT_TRUE(said.contains(QFileInfo(companion).fileName())) << said.toStdString();
        },
        "",
        [&](const QDir &folder) {
            ASSERT_TRUE(folder.mkdir(QStringLiteral("elsewhere")) &&
                        copySuppliedBook(folder.filePath(database)));
            const QString path = folder.filePath(companion);
            if (irregular.pipe)
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else
                ASSERT_TRUE(folder.mkdir(companion));
        });
}

INSTANTIATE_TEST_SUITE_P(EngineDoors, IrregularCompanionDoor,
                         ::testing::Combine(::testing::Values("Merge", "Options", "Backup"),
                                            ::testing::ValuesIn(kIrregulars)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).label;
                         });

// The chooser of files lists the book's folder, its log and shared memory
// among the files, without reading them.
TEST(OpenBookFolder, AFileChooserListingItLeavesTheBooksFilesUnread)
{
    passTheDoorThenCheckTheBook(kFileDialog, "", [](const QByteArray &output) {
        EXPECT_EQ(field(output, "shown"), QStringLiteral("1"));
    });
}

INSTANTIATE_TEST_SUITE_P(DoorsAndNames, OpenBookDoor,
                         ::testing::Combine(::testing::ValuesIn(kDoors), ::testing::ValuesIn(kNames)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).label;
                         });

} // namespace
