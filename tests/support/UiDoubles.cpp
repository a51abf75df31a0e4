/*
 * Switches all the form-kit and platform doubles on or off together through one helper, and resets
 * the tray either way.
 */
#include "support/UiDoubles.h"

namespace {

void setUiDoubles(bool installed)
{
    MsgBox::setTestDouble(installed);
    Forms::setTestDouble(installed);
    CommonDialog::setTestDouble(installed);
    Shell::setTestDouble(installed);
    Sound::setTestDouble(installed);
    PopupMenu::setTestDouble(installed);
    Tray::reset();
}

} // namespace

void installUiDoubles()
{
    setUiDoubles(true);
}

void removeUiDoubles()
{
    setUiDoubles(false);
}
