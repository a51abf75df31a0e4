// Loadable SQLite extension with the program's collation and like(), so that
// the sqlite3 shell and other tools can read and change the database:
//   sqlite3 zembra.mdb -cmd ".load ./libzembra_collation"
// The shared code is compiled here against the extension's function table.

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "data/Collation.cpp"

extern "C" Q_DECL_EXPORT int sqlite3_zembracollation_init(sqlite3 *db, char **,
                                                          const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    return registerTextFunctions(db);
}
