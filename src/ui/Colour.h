#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// Colour references as the data keeps them: a 32-bit integer with red in the
// low byte, then green, then blue (65535 is yellow), stored as decimal text.
namespace Colour {

// An invalid QColor for a value outside 0..0xFFFFFF (no such colour).
QColor toQColor(qint32 colourRef);
qint32 fromQColor(const QColor &colour);

// The value of the decimal text form (blanks around it allowed); nothing when
// the text is not a whole number that fits in 32 bits.
std::optional<qint32> parse(const QString &text);

// Fills the control's background (a label, a marker, a window) with the colour.
void fill(QWidget *control, qint32 colourRef);

} // namespace Colour
