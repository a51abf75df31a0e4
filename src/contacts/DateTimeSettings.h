#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's own window for setting the date and time, started by the
// main window's date button. Only programs known to be that window are
// started, with fixed arguments and never through a shell.
namespace DateTimeSettings {

struct Command
{
    QString program; // full path of the program found
    QStringList arguments;
};

// The first known program found in 'searchPaths' (the PATH when empty),
// trying those of the desktop named in 'currentDesktop' (the form of
// XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME") first; nothing when none is found.
std::optional<Command> find(const QString &currentDesktop, const QStringList &searchPaths = {});

} // namespace DateTimeSettings
