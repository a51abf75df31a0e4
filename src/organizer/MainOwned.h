#pragma once

class QWidget;

// The organiser's desktop windows (memos, the birthday list) have no parent
// window, so that they stay on the desktop while the main window hides in the
// notification area. They are deleted with the main window; without one the
// caller keeps ownership.
void ownedByMainWindow(QWidget *window);
