#pragma once
// Window geometry is laid out in twips: 15 to a pixel at the standard 96 dpi.

#include <QRect>

namespace quorvane {

constexpr int twips(int value)
{
    return (value + 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace quorvane
