#pragma once
// Frames for tests: the six status bytes by name, and the frame they make with
// eight digit bytes, as data bytes or as the bytes on the wire.

#include "meter/MeterFrame.h"

#include <QByteArray>

#include <array>

namespace quorvane {

// Data bytes 1-6; the defaults are a plain m/s reading with two decimals and a
// temperature in tenths.
struct Status {
    int flag1 = 0;
    int unit = 0;
    int flag3 = 0;
    int flag4 = 0;
    int range = 16;
    int tempArea = 8;
};

inline MeterFrame frame(const Status &s, std::array<quint8, 8> digits = {0, 2, 5, 3, 0, 1, 2, 3})
{
    MeterFrame f;
    const int status[] = {s.flag1, s.unit, s.flag3, s.flag4, s.range, s.tempArea};
    for (std::size_t i = 0; i < 6; ++i)
        f.data[i] = quint8(status[i]);
    for (std::size_t i = 0; i < 8; ++i)
        f.data[6 + i] = digits[i];
    return f;
}

// The frame as the meter sends it: CR, then the 14 data bytes.
inline QByteArray frameBytes(const Status &s, std::array<quint8, 8> digits)
{
    const MeterFrame f = frame(s, digits);
    QByteArray bytes(1, char(MeterFrame::Sync));
    for (quint8 b : f.data)
        bytes += char(b);
    return bytes;
}

// A velocity frame on the wire: m/s, range 45.00, 25.3 C, showing the four value
// digits given, two decimals (value {0, 1, 2, 3} reads 01.23).
inline QByteArray velocityFrame(std::array<int, 4> value)
{
    return frameBytes(Status{},
                      {0, 2, 5, 3, quint8(value[0]), quint8(value[1]), quint8(value[2]), quint8(value[3])});
}

} // namespace quorvane
