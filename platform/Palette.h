#pragma once
// The classic 16-colour palette the displays are drawn with, by index 0-15.

#include <QColor>

namespace quorvane {

// Colour of palette entry `index`; indices outside 0-15 wrap into the range.
QColor paletteColor(int index);

} // namespace quorvane
