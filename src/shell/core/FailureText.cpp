#include "shell/core/FailureText.h"

#include "data/Connection.h"
#include "data/DE.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <new>
#include <optional>

namespace FailureText {

namespace {

enum Text {
    DiskFull = 2001,
    NoPermission = 2002,
    ReadOnly = 2003,
    Damaged = 2004,
    InUse = 2005,
    Unexpected = 2006,
    NotOurDatabase = 2012,
    DiskError = 2300,
    CannotOpen = 2301,
    NoMemory = 2302,
    Stopped = 2303,
    Lacks = 2013,     // "The file lacks %1, which every database of this program holds."
    NotStored = 2014, // "In this file %1 is not plain stored data, so the file is not read."
    Trigger = 2320,   // "This file holds the trigger %1, ..."
};

// What a crafted or unusual file name or schema gives.
enum FileText {
    PagesShared = 2547, // "In this file %1 and %2 claim the same pages, ..."
    NameTooLong = 2548, // "The file's name is longer than the system allows."
};

// A file the engine could not open because its name, or the name of a file
// it keeps beside it, is longer than the system or the engine takes: the
// system says so, or the engine refuses the name before asking the system.
bool nameTooLong(int engineCode, int systemError, const QString &file)
{
    if (systemError == ENAMETOOLONG)
        return true;
    if ((engineCode & 0xff) != SQLITE_CANTOPEN || file.isEmpty())
        return false;
    const sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    // "-journal", the longest name the engine makes beside a database.
    return vfs && QFileInfo(file).absoluteFilePath().toUtf8().size() + 8 >= vfs->mxPathname;
}

std::optional<Text> systemText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return DiskFull;
    case EACCES:
    case EPERM:
        return NoPermission;
    case EROFS:
        return ReadOnly;
    default:
        return std::nullopt;
    }
}

} // namespace

QString cause(const std::error_code &error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        if (nameTooLong(0, error.value(), {}))
            return textOrEmpty(NameTooLong);
        if (const auto text = systemText(error.value()))
            return textOrEmpty(*text);
    }
    return textOrEmpty(Unexpected).arg(error.value());
}

QString cause(int engineCode, int systemError, const QString &damagedFile)
{
    if (nameTooLong(engineCode, systemError, damagedFile))
        return textOrEmpty(NameTooLong);
    switch (engineCode & 0xff) {
    case SQLITE_FULL:
        return textOrEmpty(DiskFull);
    case SQLITE_READONLY:
        return textOrEmpty(ReadOnly);
    case SQLITE_CORRUPT:
        return textOrEmpty(Damaged).arg(damagedFile);
    case SQLITE_NOTADB:
        return textOrEmpty(NotOurDatabase);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return textOrEmpty(InUse);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return textOrEmpty(NoPermission);
    case SQLITE_NOMEM:
        return textOrEmpty(NoMemory);
    case SQLITE_INTERRUPT:
        return textOrEmpty(Stopped);
    default:
        break;
    }
    // Opening and the disk's steps fail with a general code; the system's error says why.
    if (const auto text = systemText(systemError))
        return textOrEmpty(*text);
    switch (engineCode & 0xff) {
    case SQLITE_IOERR:
        if (engineCode == SQLITE_IOERR_NOMEM)
            return textOrEmpty(NoMemory);
        return textOrEmpty(DiskError).arg(engineCode);
    case SQLITE_CANTOPEN:
        return textOrEmpty(CannotOpen).arg(engineCode);
    default:
        return textOrEmpty(Unexpected).arg(engineCode);
    }
}

QString of(const std::exception &error, const QString &file)
{
    const auto *dbError = dynamic_cast<const DbError *>(&error);
    if (dynamic_cast<const WordedError *>(&error))
        return dbError->message();
    // The program's own wording of the cause; its log keeps the rest.
    qWarning("Failed: %s", error.what());
    const QString named = QDir::toNativeSeparators(!file.isEmpty() ? file
                                                   : DE::isOpen()  ? DE::bookFile()
                                                                   : state().CaminhoBD);
    if (const auto *refused = dynamic_cast<const TablesRefused *>(&error))
        return refusal(refused->check(), named);
    if (dbError && dbError->engineCode() != 0)
        return cause(dbError->engineCode(), dbError->systemError(), named);
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return textOrEmpty(NoMemory);
    return textOrEmpty(Unexpected).arg(0);
}

QString refusal(const TableCheck &check, const QString &file)
{
    using Fault = TableCheck::Fault;
    const QString column = check.table + u'.' + check.column;
    switch (check.fault) {
    case Fault::None:
        break;
    case Fault::Unreadable:
        return cause(check.engineCode, check.systemError, file);
    case Fault::TableMissing:
        return textOrEmpty(Lacks).arg(check.table);
    case Fault::TableNotStored:
        return textOrEmpty(NotStored).arg(check.table);
    case Fault::ColumnMissing:
        return textOrEmpty(Lacks).arg(column);
    case Fault::ColumnNotStored:
        return textOrEmpty(NotStored).arg(column);
    case Fault::Trigger:
        return textOrEmpty(Trigger).arg(check.table);
    case Fault::PagesShared:
        return textOrEmpty(PagesShared).arg(check.table, check.column);
    }
    return {};
}

} // namespace FailureText
