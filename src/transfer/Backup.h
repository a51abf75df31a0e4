#pragma once

#include <QString>

#include <functional>

// The backup copy of the open database: a complete database of the
// same schema, written into the folder as a temporary file and renamed to
// Zembra.mdb only when it is whole, so an older backup there survives any
// failure and no temporary file is left behind. The program's connection
// stays open.
namespace Backup {

inline constexpr char FileName[] = "Zembra.mdb";

// Throws DbError with the cause when the copy cannot be made; progress gets
// the steps 10, 50, 90 and 100.
void copyTo(const QString &folder, const std::function<void(int percent)> &progress = {});

} // namespace Backup
