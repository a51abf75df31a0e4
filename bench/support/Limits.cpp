/*
 * Opens bare SQLite connections with the program's text functions and an 8192 KiB page cache,
 * either read-only or read-write in WAL mode. Either open throws when any step fails. BareModel
 * keeps all names in one UTF-8 block with an end offset per row, and turns only the rows asked for
 * into QString. residentMegabytes() reads the process's resident memory from Linux's /proc.
 */
#include "support/Limits.h"

#include "data/Collation.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

sqlite3 *openBare(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        registerTextFunctions(db) != SQLITE_OK ||
        // The program's page cache, so that a limit never reads again pages
        // the program may keep.
        sqlite3_exec(db, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // sqlite3_close accepts a null handle, so this runs safely even when the open itself
        // failed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    return db;
}

sqlite3 *openBareForWriting(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        registerTextFunctions(db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -8192",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    return db;
}

void closeBare(sqlite3 *db)
{
    sqlite3_close(db);
}

int BareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant BareModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const auto row = std::size_t(index.row());
    // Each row's name runs from the previous row's end to its own end: with ends {3, 8}, row 1
    // starts at byte 3 and is 5 bytes long.
    const std::size_t begin = row == 0 ? 0 : rows.ends[row - 1];
    return QString::fromUtf8(rows.names.data() + begin, qsizetype(rows.ends[row] - begin));
}

void BareModel::reset(Rows newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    endResetModel();
}

// The rows are moved out between beginResetModel and endResetModel, so the view sees an empty
// model. They are cleared and handed back for the next reload to fill.
BareModel::Rows BareModel::take()
{
    beginResetModel();
    Rows taken = std::move(rows);
    rows = Rows();
    endResetModel();
    taken.clear();
    return taken;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Returns -1 where /proc/self/status cannot be opened or has no VmRSS line.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
