#pragma once

#include <QString>

#include <exception>
#include <system_error>

struct TableCheck;

// Why work on a file failed (a backup, a merge, a report's data), in the
// interface language: the disk is full, permission is denied, the disk is
// read-only, a file is damaged or in use, the disk failed to read or write, a
// file could not be opened, a file's name is too long, memory ran out, the
// work was stopped; any other
// cause is named by its code. The one wording of these causes.
namespace FailureText {

// The cause of a failed step of the file system.
QString cause(const std::error_code &error);

// The cause of a failed step of the database engine: its result code, and
// the system's error number behind it (0 when none). The file is the one the
// engine was given: a damaged file is named by its path, and a name too long
// for the engine is told by it.
QString cause(int engineCode, int systemError, const QString &damagedFile);

// What a person reads of any failed step of the program's work, a store into
// the book above all: a reason already in the user's words (WordedError) as
// it is, a file refused as the program's tables by its fault, an engine
// failure by its cause, anything else as unexpected. Never a command's name
// nor the engine's own text, which go to the log. A damaged file is named as
// 'file', the open book when it is empty.
QString of(const std::exception &error, const QString &file = QString());

// Why a file is not read as the program's tables (the open book, a merge
// source, a report's data): the fault that checkStoredTables found in it.
QString refusal(const TableCheck &check, const QString &file);

} // namespace FailureText
