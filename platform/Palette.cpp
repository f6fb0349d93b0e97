/*
 * Looks up a colour in a fixed 16-entry table.
 */
#include "platform/Palette.h"

#include <array>

namespace quorvane {

QColor paletteColor(int index)
{
    static constexpr std::array<QRgb, 16> colours = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // Any int wraps into range, negatives too: -1 gives (-1 % 16 + 16) % 16 = 15, and 17 gives 1.
    return QColor(colours[std::size_t(((index % 16) + 16) % 16)]);
}

} // namespace quorvane
