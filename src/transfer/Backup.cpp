#include "transfer/Backup.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Files.h"
#include "shell/core/Texts.h"
#include "transfer/TransferFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <filesystem>

namespace Backup {

namespace {

enum Text {
    CannotCopy = 2009,      // "The backup could not be made in the folder %1."
    NoFolder = 2007,        // "The folder %1 does not exist."
    WouldReplaceBook = 2008 // "... would replace the open database %1 ..."
};

// The temporary copy's name: ZembraCopy-, six letters or digits, .mdb.
const QRegularExpression &partialName()
{
    static const QRegularExpression name(QStringLiteral("^ZembraCopy-[A-Za-z0-9]{6}\\.mdb$"));
    return name;
}

[[noreturn]] void fail(const QString &folder, const QString &cause)
{
    throw DbError(textOrEmpty(CannotCopy).arg(QDir::toNativeSeparators(folder)) + QStringLiteral("\r\n") +
                  cause);
}

// Copies that a backup killed midway left behind; never the open book, whatever its name.
void removeLeftovers(const QDir &folder, const QString &book)
{
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if (partialName().match(name).hasMatch() && !Files::sameFile(path, book))
            QFile::remove(path);
    }
}

// A new empty file of the temporary copy's pattern.
QString createPartial(const QString &where)
{
    const QDir folder(where);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = QStringLiteral("ZembraCopy-");
        for (int k = 0; k < 6; ++k)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QString path = folder.filePath(name + QStringLiteral(".mdb"));
        const std::error_code error = Files::createNew(path);
        if (!error)
            return path;
        if (error != std::errc::file_exists)
            fail(where, TransferFailure::cause(error));
    }
}

// The book's file in large blocks, read through the connection's own open
// file (a handle of ours would drop the connection's locks when closed): as
// fast as copying the file. Only when a checkpoint has emptied the
// write-ahead log, so the file holds every committed page, and under a read
// transaction, which keeps any checkpoint from changing the file meanwhile.
// False, with nothing copied, when another connection keeps the log in use.
bool copyWholeFile(const QString &path, const QString &where)
{
    Connection &book = DE::instance().cn;
    sqlite3 *db = book.handle();
    if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const auto end = qScopeGuard([db] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    if (QFileInfo(book.path() + QStringLiteral("-wal")).size() > 0)
        return false; // written to since the checkpoint
    sqlite3_file *file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;

    QFile to(path);
    const auto failedWrite = [&] {
        // The copy's file exists already, so writing fails for want of room or for the disk's own fault.
        fail(where, to.error() == QFileDevice::ResourceError
                        ? TransferFailure::cause(std::make_error_code(std::errc::no_space_on_device))
                        : TransferFailure::cause(std::error_code(int(to.error()), std::generic_category())));
    };
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failedWrite();
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size; offset += block.size()) {
        const int length = int(qMin<sqlite3_int64>(block.size(), size - offset));
        if (const int rc = file->pMethods->xRead(file, block.data(), length, offset); rc != SQLITE_OK)
            fail(where, TransferFailure::cause(rc, 0, book.path()));
        if (to.write(block.constData(), length) != length)
            failedWrite();
    }
    if (!to.flush())
        failedWrite();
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
            sqlite3_backup_step(copy, -1);
            rc = sqlite3_backup_finish(copy); // the step's outcome
        } else {
            rc = sqlite3_extended_errcode(target);
        }
    }
    const int systemError = target ? sqlite3_system_errno(target) : 0;
    if (sqlite3_close(target) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK)
        fail(where, TransferFailure::cause(rc, systemError, book.path()));
}

// Pages left free by deletions, which a compacted copy leaves out.
qint64 freePages()
{
    sqlite3_stmt *statement = nullptr;
    qint64 pages = 0;
    if (sqlite3_prepare_v2(DE::instance().cn.handle(), "PRAGMA freelist_count", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pages = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return pages;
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
        fail(where, TransferFailure::cause(failure, systemError, book.path()));
}

} // namespace

void copyTo(const QString &folder, const std::function<void(int)> &progress)
{
    const auto step = [&](int percent) {
        if (progress)
            progress(percent);
    };
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        throw DbError(textOrEmpty(NoFolder).arg(QDir::toNativeSeparators(folder)));
    const QString book = DE::instance().cn.path();
    const QString target = dir.filePath(QString::fromLatin1(FileName));
    // Renamed over the open book, the copy would take its place while the
    // program went on writing into the deleted file.
    if (Files::isBookFile(target))
        throw DbError(textOrEmpty(WouldReplaceBook).arg(QDir::toNativeSeparators(book)));

    removeLeftovers(dir, book);
    const QString partial = createPartial(folder);
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });

    step(10);
    if (freePages() > 0)
        compactInto(partial, folder);
    else if (!copyWholeFile(partial, folder))
        copyPages(partial, folder);
    step(50);

    if (const std::error_code error = Files::syncFile(partial))
        fail(folder, TransferFailure::cause(error));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error)
        fail(folder, TransferFailure::cause(error));
    removePartial.dismiss(); // it is the backup now
    step(90);
    // The new name is only durable once the folder's entries are on the disk.
    if (const std::error_code synced = Files::syncFolder(folder))
        fail(folder, TransferFailure::cause(synced));
    step(100);
}

} // namespace Backup
