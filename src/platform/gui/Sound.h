#pragma once

#include <QString>
#include <QStringList>

// Plays wave files without waiting. Every failure is silent: an empty path, a
// missing or unreadable file, no audio device.
namespace Sound {

// Returns whether playing was started (false for an empty path or a file that
// does not exist); the sound may still fail silently later.
bool play(const QString &path);

// Test double. While installed, play() records every path asked for and
// plays nothing. Installing or removing clears the record.
void setTestDouble(bool installed);
const QStringList &played();

} // namespace Sound
