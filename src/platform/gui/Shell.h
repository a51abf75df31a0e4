#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Handing addresses and programs to the desktop. Addresses are built as QUrl
// and never pass through a command shell.
namespace Shell {

// Opens a mailto:, http:, https: or file: address with the desktop's program
// for it. Any other address (javascript:, data:, no scheme at all) is refused.
// Returns whether the address was handed on.
bool open(const QUrl &url);

// Starts the program with the arguments, detached and without a shell.
bool start(const QString &program, const QStringList &arguments = QStringList());

// Whether open() hands the address on.
bool isAllowed(const QUrl &url);

// Test double. While installed, the calls that would open or start something
// are recorded instead (refused addresses are neither opened nor recorded).
// Installing or removing clears the record.
struct Started
{
    QString program;
    QStringList arguments;
};
void setTestDouble(bool installed);
const QList<QUrl> &opened();
const QList<Started> &started();

} // namespace Shell
