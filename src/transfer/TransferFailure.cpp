/*
 * Turns failures of file work and of the SQLite engine into a sentence in the interface language,
 * chosen from the numbered texts below. Both forms of cause() share systemText(), which knows only
 * a few errno values; any other failure falls back to the Unexpected text with the raw code filled
 * in.
 */
#include "transfer/TransferFailure.h"

#include "shell/core/Texts.h"

#include <sqlite3.h>

#include <cerrno>
#include <optional>

namespace TransferFailure {

namespace {

enum Text {
    DiskFull = 2001,
    NoPermission = 2002,
    ReadOnly = 2003,
    Damaged = 2004,
    InUse = 2005,
    Unexpected = 2006,
    NotOurDatabase = 2012,
};

// Gives nothing for any errno not listed, so each caller picks its own fallback.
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
    // Only codes of the generic or system category are looked up as errno values; any other
    // category goes to Unexpected with its number.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        if (const auto text = systemText(error.value()))
            return textOrEmpty(*text);
    }
    return textOrEmpty(Unexpected).arg(error.value());
}

QString cause(int engineCode, int systemError, const QString &damagedFile)
{
    // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, which matches SQLITE_BUSY.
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
        return textOrEmpty(InUse);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return textOrEmpty(NoPermission);
    default:
        // Opening and writing fail with a general code; the system's error says why.
        if (const auto text = systemText(systemError))
            return textOrEmpty(*text);
        // The full engine code is shown, not the masked one, so the extended detail stays in the
        // message.
        return textOrEmpty(Unexpected).arg(engineCode);
    }
}

} // namespace TransferFailure
