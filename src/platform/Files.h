#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <system_error>

// File-system steps that Qt's file classes do not offer: whether two names
// reach one file, whether a name reaches the open book, a file made only when
// the name is free, and flushing a file or a folder's entries to the disk.
namespace Files {

// True when both names exist and reach the same file: the same name, another
// spelling of it, a symbolic link or a hard link (device and inode compared),
// and on a file system that ignores letter case a name differing only in case.
bool sameFile(const QString &a, const QString &b);

// Where isBookFile learns the open book's files: 'names' gives the names the
// database engine uses for them (database, log, shared memory, journal), none
// while no book is open. Asked at every check, because the log and the shared
// memory appear after the book opens and another book may be opened later.
void setBookFiles(std::function<QStringList()> names);

// True when the name reaches one of the open book's files: by device and inode
// (another spelling, a relative name, a symbolic or hard link), or, while it
// does not exist yet, by the same folder and file name. Closing any handle of
// such a file other than the engine's own drops all the engine's locks on it,
// and another program then takes itself for its only user; replacing it or
// renaming over it loses the book's data. So every file name that comes from
// the user or from stored data is checked here before anything opens,
// replaces or renames over it. Only looks the name up, never opens it.
bool isBookFile(const QString &path);

// The files the database engine opens for a database of this name: the name
// resolved as the engine resolves it (relative to the working folder, every
// symbolic link followed), then the log, shared memory and rollback journal
// it keeps beside that resolved name, not beside the name as given.
QStringList engineFiles(const QString &path);

// True when the database engine, given this name, would open one of the open
// book's files: isBookFile for each of engineFiles(path), existing or not.
// Every name the engine is given from outside (a merge source, a backup's
// target and its temporary copy) is checked here first, with the very string
// the engine then gets.
bool engineReachesBook(const QString &path);

// The first of the files the engine keeps beside a database of this name
// (its log, shared memory and journal, as engineFiles names them) that exists
// and is not a regular file: a named pipe, a folder, a device. The engine
// would open it as a file and wait on it for ever (a pipe with no writer) or
// fail midway; every door that gives the engine a name refuses it before the
// engine opens anything. Empty when there is none. Only looks the names up.
QString irregularCompanion(const QString &path);

// Creates an empty file that only its owner may read and write; fails
// (file_exists) when the name is taken.
std::error_code createNew(const QString &path);

// Flushes the file's content to the disk.
std::error_code syncFile(const QString &path);

// Flushes the folder's entries, so a file renamed in it keeps its new name
// after a power cut (nothing to do where the file system has no such flush).
std::error_code syncFolder(const QString &path);

// The whole content of a regular file of at most maxBytes. Anything else (a
// missing file, a folder, a device, a pipe, a larger file) is refused without
// waiting on it and without reading past the limit: nothing, and the reason
// in *error.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error);

} // namespace Files
