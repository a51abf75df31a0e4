#pragma once

// Sets the entry points of shell/Neighbours.h that belong to the organiser (tasks, reminders, birthdays,
// memos, mail notification, presence, update check). Called once by the program before the main window is
// created, and by the tests that need those windows.
void registerOrganizer();
