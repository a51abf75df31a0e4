#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's content in one step (write a temporary file, then rename),
// so an interrupted write never leaves half a file. With permissions given they
// are set before any byte is written. Creates the parent folder when missing.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         QFileDevice::Permissions permissions = {});
