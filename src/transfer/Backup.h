#pragma once

#include <QString>

#include <functional>

// The backup copy of the open database: a complete database of the same
// schema, read only through the program's own connection (the book's file is
// never opened under another handle, which would drop the connection's locks
// on it). The copy is written into the folder as a
// temporary file, flushed to the disk and only then renamed to Zembra.mdb, so
// an older backup there survives any failure and no temporary file is left
// behind. The program's connection stays open.
namespace Backup {

inline constexpr char FileName[] = "Zembra.mdb";

// Throws DbError with a text in the interface language when the copy cannot be
// made: the folder is missing, Zembra.mdb there is the open book itself (under
// any name) or another program's open database, or the disk refuses (full,
// no permission, read-only). Temporary copies that an interrupted backup left
// in the folder are removed, and so are the log files of the Zembra.mdb it
// replaces. progress gets the steps 10, 50, 90 and 100; keepPainted is called
// often between them (while copying, and while waiting for other programs).
// Returns the backup's full path (the folder's real name, links resolved).
QString copyTo(const QString &folder, const std::function<void(int percent)> &progress = {},
               const std::function<void()> &keepPainted = {});

} // namespace Backup
