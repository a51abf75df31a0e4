#pragma once

#include <functional>

// The signals that ask the program to end (SIGTERM from a shutdown or a task
// manager, SIGHUP when the terminal or session goes away, SIGINT from Ctrl+C)
// turned into a call on the event loop. The signal handler itself only writes
// a byte into a socket pair; the call runs when the event loop reads it, so it
// can never land in the middle of a write to the book.
namespace TerminationSignals {

// Takes the three signals over for the rest of the run and calls 'onSignal'
// on the calling thread's event loop at the first of them; any later one is
// read and ignored, as the end is under way. False, with the signals left as
// they were, when they cannot be taken over; a second call does nothing.
bool install(std::function<void()> onSignal);

} // namespace TerminationSignals
