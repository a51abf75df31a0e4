#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Plays wave files without waiting. An empty path, a missing or unreadable
// file, a file that does not decode as a sound or no audio device is silent
// unless the caller asks to hear of it.
namespace Sound {

// Returns whether playing was started (false for an empty path or a file that
// does not exist). The file is decoded after the return: when that fails,
// or the sound cannot be played, 'failed' runs later from the event loop.
bool play(const QString &path, std::function<void()> failed = {});

// Test double. While installed, play() records every path asked for and
// plays nothing. Installing or removing clears the record.
void setTestDouble(bool installed);
const QStringList &played();

} // namespace Sound
