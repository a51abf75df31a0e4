#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QProcess;
class QProcessEnvironment;
class QWidget;

// For what only a window manager decides, such as which window takes the
// keys: the running test is run again, alone, by this test program on the
// xcb platform in a fresh X server (Xvfb) with a window manager (openbox).
//
//     if (!underWindowManager())
//         return runUnderWindowManager();
//     ... the test itself, on the real display ...
//
// In the usual offscreen run, runUnderWindowManager() starts the server, the
// manager and the run, and the test passes or fails with that run; it is
// skipped when Xvfb or openbox is not installed.

bool underWindowManager();
void runUnderWindowManager();

// The same on a fresh X server without any window manager, where a window
// gets only the geometry the program itself gives it.
//
//     if (!onXWithoutWindowManager())
//         return runWithoutWindowManager();
bool onXWithoutWindowManager();
void runWithoutWindowManager();

// The same with a window manager and a notification area (trayer) whose
// tray selection has an owner by the time the test runs.
//
//     if (!withNotificationArea())
//         return runWithNotificationArea();
bool withNotificationArea();
void runWithNotificationArea();
// The process id of that run's trayer, for a test that ends it.
long long notificationAreaProcess();

// The pieces of such a desktop, for a test that runs its own program on it.
// Starts a fresh Xvfb in 'server': its display (":N"), or empty with 'why'.
QString startXServer(QProcess &server, QString *why);
// Starts openbox in 'manager' on the display 'environment' names and waits
// until it manages the screen ('scratch' is a folder for its ready mark).
bool startWindowManager(QProcess &manager, const QProcessEnvironment &environment, const QString &scratch);
// Waits until the process shows a window on the X server of 'display' (found
// by the process id the toolkit puts on its windows): false when none shows
// within 'ms'. For a program this run starts, in place of a fixed wait.
bool waitForAWindowOf(qint64 pid, const QString &display, int ms);
// Runs xdotool with the arguments on the run's display: the X server delivers
// its keys and clicks as it does a person's.
void xdotool(const QStringList &arguments);
// A click of the mouse button (1 left, 3 right) at the point of the screen.
void clickAt(const QPoint &at, int button);
// Whether the window manager stacks the window 'upper' above 'lower' (both
// shown top-level windows of this run).
bool stackedAbove(const QWidget &upper, const QWidget &lower);
