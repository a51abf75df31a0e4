#pragma once

// Sets the entry points of shell/Neighbours.h that belong to printing, envelopes, export, import, merge and backup.
// Called once by the program before the main window is created, and by the
// tests that need those windows.
void registerTransfer();
