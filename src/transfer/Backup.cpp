#include "transfer/Backup.h"

#include "data/DE.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace Backup {

namespace {

// The open database page by page into the file, through SQLite's online
// backup: as fast as copying the file, and consistent while the connection
// stays open.
void copyPages(const QString &path)
{
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // A temporary file, renamed only when whole: it needs no journal of its own.
        sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                     nullptr);
        sqlite3_backup *copy = sqlite3_backup_init(target, "main", DE::instance().cn.handle(), "main");
        if (copy) {
            sqlite3_backup_step(copy, -1);
            rc = sqlite3_backup_finish(copy); // the step's outcome
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString why = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
    if (sqlite3_close(target) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot write the copy %1: %2").arg(path, why));
}

// Copies the database file itself when it holds everything committed: after
// a checkpoint has emptied the write-ahead log, and under a read transaction
// so that no checkpoint changes the file meanwhile. False, with nothing
// copied, when another connection keeps the log in use.
bool copyWholeFile(const QString &path)
{
    Connection &cn = DE::instance().cn;
    sqlite3 *db = cn.handle();
    int logged = 0;
    int moved = 0;
    if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, &logged, &moved) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db, "BEGIN; SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const auto end = qScopeGuard([db] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    const QFileInfo log(cn.path() + QStringLiteral("-wal"));
    if (log.exists() && log.size() > 0)
        return false;

    QFile from(cn.path());
    QFile to(path);
    if (!from.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(cn.path(), from.errorString()));
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("Cannot write the copy %1: %2").arg(path, to.errorString()));
    QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = from.read(chunk.data(), chunk.size());
        if (got < 0)
            throw DbError(QStringLiteral("Cannot read %1: %2").arg(cn.path(), from.errorString()));
        if (got == 0)
            break;
        if (to.write(chunk.constData(), got) != got)
            throw DbError(QStringLiteral("Cannot write the copy %1: %2").arg(path, to.errorString()));
    }
    if (!to.flush())
        throw DbError(QStringLiteral("Cannot write the copy %1: %2").arg(path, to.errorString()));
    return true;
}

} // namespace

void copyTo(const QString &folder, const std::function<void(int)> &progress)
{
    const auto step = [&](int percent) {
        if (progress)
            progress(percent);
    };
    const QFileInfo where(folder);
    if (!where.isDir())
        throw DbError(QStringLiteral("The folder %1 does not exist").arg(folder));

    // An empty file of a name of its own in the target folder: the copy is
    // written there and only renamed when it is complete.
    QTemporaryFile partial(QDir(folder).filePath(QStringLiteral("ZembraCopy-XXXXXX.mdb")));
    partial.setAutoRemove(true);
    if (!partial.open())
        throw DbError(QStringLiteral("Cannot write in the folder %1: %2").arg(folder, partial.errorString()));
    const QString partialPath = partial.fileName();
    partial.close();

    step(10);
    if (!copyWholeFile(partialPath))
        copyPages(partialPath);
    step(50);

    const QString target = QDir(folder).filePath(QString::fromLatin1(FileName));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partialPath).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error)
        throw DbError(
            QStringLiteral("Cannot replace %1: %2").arg(target, QString::fromStdString(error.message())));
    partial.setAutoRemove(false); // it is the backup now
    step(90);
    step(100);
}

} // namespace Backup
