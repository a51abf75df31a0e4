#pragma once

#include <functional>

// The signals that ask the program to end (SIGTERM from a shutdown or a task
// manager, SIGHUP when the terminal or session goes away, SIGINT from Ctrl+C)
// turned into a call on the event loop. The signal handler writes a byte into
// a socket pair, and the call runs when the event loop reads it, so it never
// lands in the middle of a write to the book. The handler also raises a flag
// that the long waits and loops ask (the database's statements and lock
// waits among them): they stop, unwind and let the event loop run the call,
// whatever the program was busy with.
namespace TerminationSignals {

// Takes the three signals over for the rest of the run and calls 'onSignal'
// on the calling thread's event loop at the first of them; any later one is
// read and ignored, as the end is under way. False, with the signals left as
// they were, when they cannot be taken over; a second call does nothing.
bool install(std::function<void()> onSignal);

// Whether one of the signals has come: long work stops at its next check.
// Safe on any thread.
bool requested();

// The program's exit path has begun (memo text stored, book closed): its
// statements run, but only for a short grace time after a signal, so that an
// exit path that meets a statement that never ends still ends.
void exitPathBegins();

// Whether a statement or a wait must stop now: a signal came and either no
// exit path runs yet (the work must unwind to let it run) or the exit path has
// had its grace time. Cheap when no signal came; safe on any thread.
bool interruptNow();

// Test seam for tests that send a signal to their own process: forgets the
// signal and the exit path, so the next signal is acted on again.
void forget();

} // namespace TerminationSignals
