#pragma once
// A plain frame for tests that need one reading on the line.

#include <QByteArray>

#include <array>

namespace quorvane {

// A velocity frame on the wire (CR and 14 data bytes): m/s, range 45.00, 25.3 C,
// showing the four value digits given, two decimals (value {0, 1, 2, 3} reads 01.23).
inline QByteArray velocityFrame(std::array<int, 4> value)
{
    QByteArray out;
    for (int v : {0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3})
        out += char(v);
    for (int v : value)
        out += char(v);
    return out;
}

} // namespace quorvane
