#pragma once

// The test doubles of the form kit and the visual platform layers. Once
// installed, no message box, dialog or modal window waits for a user, and no
// address, program or sound reaches the desktop; the tray forgets its icons.
// Tests script answers and read what was asked through the layers themselves:
//   MsgBox::setNextAnswer / MsgBox::shown
//   CommonDialog::setNextFileName, setNextColour, ... / CommonDialog::asked
//   Forms::setModalHandler / Forms::modalWindows
//   Shell::opened, Shell::started
//   Sound::played
//   Tray::isShown, Tray::tip, Tray::deliver
//   PopupMenu::setHandler / PopupMenu::shown

#include "platform/gui/Shell.h"
#include "platform/gui/Sound.h"
#include "platform/gui/Tray.h"
#include "ui/CommonDialog.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/PopupMenu.h"

// Installs every double with empty scripts and records.
void installUiDoubles();

// Goes back to the real layers, clearing scripts and records.
void removeUiDoubles();

// Keeps the doubles installed for its lifetime; a member of a test fixture.
struct UiDoublesGuard
{
    UiDoublesGuard() { installUiDoubles(); }
    ~UiDoublesGuard() { removeUiDoubles(); }
    UiDoublesGuard(const UiDoublesGuard &) = delete;
    UiDoublesGuard &operator=(const UiDoublesGuard &) = delete;
};
