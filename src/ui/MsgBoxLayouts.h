#pragma once

#include <QtGlobal>

// How the real message boxes are laid out, for tests: a box of any text is
// sized a bounded number of times for a bounded text, so it shows at once.
// Apart from MsgBox.h, which every window includes and none needs this.
namespace MsgBox {

// The last real box shown: how many times it was sized for its text, and the
// most characters of text and title it was sized for at once.
struct Layouts
{
    int passes = 0;
    qsizetype largest = 0;
};
Layouts lastBoxLayouts();

} // namespace MsgBox
