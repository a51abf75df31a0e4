#include "transfer/Backup.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Files.h"
#include "platform/TerminationSignals.h"
#include "shell/core/Texts.h"
#include "shell/core/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace Backup {

namespace {

enum Text {
    CannotCopy = 2009,       // "The backup could not be made in the folder %1."
    NoFolder = 2007,         // "The folder %1 does not exist."
    WouldReplaceBook = 2008, // "... would replace the open database %1 ..."
    NotRegular = 2545,       // "The file %1 beside this database is not a regular file ..."
};

// How long a backup waits for other programs to stop reading the book's log
// before it copies page by page instead of the whole file.
constexpr qint64 kWaitForReadersMs = 200;

// The temporary copy's name: ZembraCopy-, six letters or digits, .mdb; and
// the rollback journal SQLite writes beside it while compacting into it.
const QRegularExpression &partialName()
{
    static const QRegularExpression name(QStringLiteral("^(ZembraCopy-[A-Za-z0-9]{6}\\.mdb)(-journal)?$"));
    return name;
}

[[noreturn]] void fail(const QString &folder, const QString &cause)
{
    throw WordedError(textOrEmpty(CannotCopy).arg(QDir::toNativeSeparators(folder)) + QStringLiteral("\r\n") +
                      cause);
}

// A file opened through SQLite's own file layer, as SQLite opens a database:
// its locks are those other SQLite programs honour, a short write is named as
// a full disk, and closing it leaves alone the locks that this process's
// connections hold on the same file.
class EngineFile
{
  public:
    explicit EngineFile(const QString &path)
        : m_vfs(sqlite3_vfs_find(nullptr)),
          // SQLite keeps the name while the file is open; a database's name ends in two NULs.
          m_name(QFile::encodeName(QFileInfo(path).absoluteFilePath()) + '\0'),
          m_file(static_cast<sqlite3_file *>(sqlite3_malloc(m_vfs->szOsFile)))
    {
        if (!m_file)
            throw std::bad_alloc();
        std::memset(static_cast<void *>(m_file), 0, size_t(m_vfs->szOsFile));
        m_opened = m_vfs->xOpen(m_vfs, m_name.constData(), m_file,
                                SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, &m_openedAs);
    }
    ~EngineFile()
    {
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file); // drops the locks it took
        sqlite3_free(m_file);
    }
    EngineFile(const EngineFile &) = delete;
    EngineFile &operator=(const EngineFile &) = delete;

    int opened() const { return m_opened; } // SQLITE_OK when open
    // Open only for reading: the file or its disk refuses writing, and a
    // file open for reading cannot take a writer's lock.
    bool readOnly() const { return m_opened == SQLITE_OK && (m_openedAs & SQLITE_OPEN_READONLY); }
    const sqlite3_io_methods &methods() const { return *m_file->pMethods; }
    sqlite3_file *file() const { return m_file; }
    int systemError() const
    {
        int error = 0;
        m_file->pMethods->xFileControl(m_file, SQLITE_FCNTL_LAST_ERRNO, &error);
        return error;
    }

  private:
    sqlite3_vfs *m_vfs;
    QByteArray m_name;
    sqlite3_file *m_file;
    int m_opened = SQLITE_ERROR;
    int m_openedAs = 0;
};

// Copies that a backup killed midway left behind, with their journals;
// never the open book's files, whatever its name.
void removeLeftovers(const QDir &folder, const QString &book)
{
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = partialName().match(name);
        if (match.hasMatch() && !Files::sameFile(folder.filePath(match.captured(1)), book))
            QFile::remove(folder.filePath(name));
    }
}

// The folder's Zembra.mdb, held under SQLite's exclusive lock from before the
// copy until the copy has replaced it, so that no program opens it meanwhile.
// Refused when another program has it open as its database (it holds a lock
// then); none when there is no such file.
std::unique_ptr<EngineFile> claimTarget(const QString &target, const QString &where)
{
    if (!QFileInfo::exists(target))
        return nullptr;
    auto held = std::make_unique<EngineFile>(target);
    if (held->readOnly()) {
        // The system says why it may not be written: a read-only disk, no permission.
        const int why =
            ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
        fail(where, why ? FailureText::cause(std::error_code(why, std::generic_category()))
                        : FailureText::cause(SQLITE_READONLY, 0, target));
    }
    int rc = held->opened();
    if (rc == SQLITE_OK)
        rc = held->methods().xLock(held->file(), SQLITE_LOCK_SHARED);
    if (rc == SQLITE_OK)
        rc = held->methods().xLock(held->file(), SQLITE_LOCK_EXCLUSIVE);
    if (rc != SQLITE_OK)
        fail(where, FailureText::cause(rc, 0, target));
    return held;
}

// The log, shared-memory index and rollback journal of the file that the
// copy replaces: SQLite would replay them onto whatever file then has its name.
void removeLogsOf(const QString &target, const QString &where)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code error;
        std::filesystem::remove(QFile::encodeName(target + QLatin1String(suffix)).toStdString(), error);
        if (error)
            fail(where, FailureText::cause(error));
    }
}

// A new empty file of the temporary copy's pattern.
QString createPartial(const QDir &folder, const QString &where)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = QStringLiteral("ZembraCopy-");
        for (int k = 0; k < 6; ++k)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QString path = folder.filePath(name + QStringLiteral(".mdb"));
        // The engine writes the copy's journal beside it: a name whose files
        // are the book's, or not regular files, is passed over.
        if (Files::engineReachesBook(path) || !Files::irregularCompanion(path).isEmpty())
            continue;
        const std::error_code error = Files::createNew(path);
        if (!error)
            return path;
        if (error != std::errc::file_exists)
            fail(where, FailureText::cause(error));
    }
}

// One value that a pragma reads from the program's connection (0 when it cannot).
qint64 pragmaValue(const char *pragma)
{
    sqlite3_stmt *statement = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(DE::instance().cn.handle(), pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// A checkpoint that empties the write-ahead log. Another program reading the
// log would keep it waiting for the connection's whole busy time-out: it
// waits a short while instead, keeping the windows painted, and gives up.
bool emptyLog(const std::function<void()> &keepPainted)
{
    Connection &book = DE::instance().cn;
    const Connection::LockWait usual = book.setLockWait({int(kWaitForReadersMs), keepPainted});
    const int rc =
        sqlite3_wal_checkpoint_v2(book.handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    book.setLockWait(usual);
    return rc == SQLITE_OK;
}

// The book's file in large blocks, read through the connection's own open
// file (a handle of ours would drop the connection's locks when closed): as
// fast as copying the file. Only when a checkpoint has emptied the
// write-ahead log, so the file holds every committed page, and under a read
// transaction, which keeps any checkpoint from changing the file meanwhile.
// False, with nothing copied, when another connection keeps the log in use.
bool copyWholeFile(const QString &path, const QString &where, const std::function<void()> &keepPainted)
{
    Connection &book = DE::instance().cn;
    sqlite3 *db = book.handle();
    if (!emptyLog(keepPainted))
        return false;
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const auto end = qScopeGuard([db] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    if (QFileInfo(book.files().log).size() > 0)
        return false; // written to since the checkpoint
    sqlite3_file *file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;

    // Written through SQLite's file layer too, which names a short write (a
    // full disk) and keeps the system's error.
    const EngineFile to(path);
    if (to.opened() != SQLITE_OK)
        fail(where, FailureText::cause(to.opened(), 0, path));
    // SQLite's file layer writes at most 128 KiB in one call.
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size; offset += block.size()) {
        const int length = int(qMin<sqlite3_int64>(block.size(), size - offset));
        if (const int rc = file->pMethods->xRead(file, block.data(), length, offset); rc != SQLITE_OK)
            fail(where, FailureText::cause(rc, 0, book.path()));
        if (const int rc = to.methods().xWrite(to.file(), block.constData(), length, offset); rc != SQLITE_OK)
            fail(where, FailureText::cause(rc, to.systemError(), path));
        if (TerminationSignals::interruptNow())
            fail(where, FailureText::cause(SQLITE_INTERRUPT, 0, path));
        if (keepPainted)
            keepPainted();
    }
    return true;
}

// The open database page by page into the file, through the engine's online
// backup on the program's own connection: consistent while other connections
// keep the write-ahead log in use.
void copyPages(const QString &path, const QString &where)
{
    Connection &book = DE::instance().cn;
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // A temporary file, renamed only when whole and flushed by us: no journal, no syncs of its own.
        sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                     nullptr);
        sqlite3_backup *copy = sqlite3_backup_init(target, "main", book.handle(), "main");
        if (copy) {
            // In parts, so that a termination signal stops a copy of a large book.
            int stepped = SQLITE_OK;
            while ((stepped = sqlite3_backup_step(copy, 1024)) == SQLITE_OK &&
                   !TerminationSignals::interruptNow()) {
            }
            rc = sqlite3_backup_finish(copy); // the steps' outcome
            if (rc == SQLITE_OK && stepped != SQLITE_DONE)
                rc = stepped == SQLITE_OK ? SQLITE_INTERRUPT : stepped; // stopped, or a lock it met
        } else {
            rc = sqlite3_extended_errcode(target);
        }
    }
    const int systemError = target ? sqlite3_system_errno(target) : 0;
    if (sqlite3_close(target) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK)
        fail(where, FailureText::cause(rc, systemError, book.path()));
}

// The open database written anew into the (empty) file without its free
// pages, through the program's own connection. It rebuilds every table and
// index, several times the work of a plain copy, so only a book that has
// free pages is copied this way.
void compactInto(const QString &path, const QString &where)
{
    Connection &book = DE::instance().cn;
    sqlite3 *db = book.handle();
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray name = QFile::encodeName(path);
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    const int failure = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    const int systemError = sqlite3_system_errno(db);
    sqlite3_finalize(statement);
    if (failure != SQLITE_OK)
        fail(where, FailureText::cause(failure, systemError, book.path()));
}

} // namespace

QString copyTo(const QString &folder, const std::function<void(int)> &progress,
               const std::function<void()> &keepPainted)
{
    const auto step = [&](int percent) {
        if (progress)
            progress(percent);
    };
    if (!QFileInfo(folder).isDir())
        throw WordedError(textOrEmpty(NoFolder).arg(QDir::toNativeSeparators(folder)));
    // Every name below is the folder's real one, so the engine, the guard and
    // the renaming all reach the same files (a link and ".." in the typed
    // name resolve alike for each).
    const QDir dir(QFileInfo(folder).canonicalFilePath());
    const QString book = DE::instance().cn.path();
    const QString target = dir.filePath(QString::fromLatin1(FileName));
    // Renamed over the open book, the copy would take its place while the
    // program went on writing into the deleted file.
    if (Files::engineReachesBook(target))
        throw WordedError(textOrEmpty(WouldReplaceBook).arg(QDir::toNativeSeparators(book)));
    // Its log files are removed before the copy takes its name: a pipe or a
    // folder there would stop the backup midway, after the target is claimed.
    if (const QString irregular = Files::irregularCompanion(target); !irregular.isEmpty())
        fail(folder, textOrEmpty(NotRegular).arg(QDir::toNativeSeparators(irregular)));

    const std::unique_ptr<EngineFile> held = claimTarget(target, folder);

    removeLeftovers(dir, book);
    const QString partial = createPartial(dir, folder);
    const auto removeJournal = qScopeGuard([&] { QFile::remove(partial + QStringLiteral("-journal")); });
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });

    step(10);
    // Pages left free by deletions, which a compacted copy leaves out.
    if (pragmaValue("PRAGMA freelist_count") > 0)
        compactInto(partial, folder);
    else if (!copyWholeFile(partial, folder, keepPainted))
        copyPages(partial, folder);
    step(50);

    if (const std::error_code error = Files::syncFile(partial))
        fail(folder, FailureText::cause(error));
    removeLogsOf(target, folder);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error)
        fail(folder, FailureText::cause(error));
    removePartial.dismiss(); // it is the backup now
    step(90);
    // The new name is only durable once the folder's entries are on the disk.
    if (const std::error_code synced = Files::syncFolder(dir.path()))
        fail(folder, FailureText::cause(synced));
    step(100);
    return target;
}

} // namespace Backup
