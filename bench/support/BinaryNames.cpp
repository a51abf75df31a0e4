#include "support/BinaryNames.h"

#include "data/Collation.h"
#include "data/DE.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

// Turns any SQLite error into a std::runtime_error that carries SQLite's message, falling back to
// a fixed text when there is none. The message is freed before the throw.
void run(sqlite3 *db, const QByteArray &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite3_exec failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

} // namespace

BinaryNamesBook::BinaryNamesBook(const QString &copyPath)
{
    // SQLite's VACUUM INTO requires a target that does not exist or is empty.
    QFile::remove(copyPath);
    run(DE::instance().cn.handle(), "VACUUM INTO '" + copyPath.toUtf8() + "'");

    // The indexes are rebuilt once with the collation known, to drop the old ones.
    sqlite3 *setup = nullptr;
    sqlite3_open_v2(copyPath.toUtf8().constData(), &setup, SQLITE_OPEN_READWRITE, nullptr);
    registerTextFunctions(setup);
    run(setup, "DROP INDEX IdxListaNome; DROP INDEX IdxListaGrupo; DROP INDEX IdxListaEmail1; "
               "DROP INDEX IdxListaEmail2; "
               "CREATE INDEX IdxListaNome ON TblLista (Nome, ID, Grupo); "
               "CREATE INDEX IdxListaGrupo ON TblLista (Grupo, Nome, ID); "
               "CREATE INDEX IdxListaEmail1 ON TblLista (Email1); "
               "CREATE INDEX IdxListaEmail2 ON TblLista (Email2)");
    sqlite3_close(setup);

    // Registers nothing on this connection, so the indexes created above, which have no COLLATE
    // clause, compare names with SQLite's BINARY order.
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + copyPath.toStdString());
    exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = OFF; "
         "PRAGMA mmap_size = 0; PRAGMA cache_size = -8192");
}

BinaryNamesBook::~BinaryNamesBook()
{
    sqlite3_close(m_db);
}

void BinaryNamesBook::exec(const QByteArray &sql) const
{
    run(m_db, sql);
}
