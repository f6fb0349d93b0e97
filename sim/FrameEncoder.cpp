/*
 * Builds the 14 status and digit bytes of a meter frame from a MeterDisplay, puts the sync byte in
 * front for the wire, and turns values into four-digit counts through the step of a decimal-point
 * code.
 */
#include "sim/FrameEncoder.h"

#include <algorithm>
#include <cmath>

namespace quorvane::sim {

namespace {

// Writes the number as four single-digit bytes, most significant first: 123 placed at 6 gives
// bytes 6-9 as 0, 1, 2, 3.
void putFourDigits(MeterFrame &frame, std::size_t first, int number)
{
    number = std::clamp(number, 0, 9999);
    for (std::size_t i = 0; i < 4; ++i) {
        frame.data[first + 3 - i] = quint8(number % 10);
        number /= 10;
    }
}

} // namespace

MeterFrame encodeFrame(const MeterDisplay &d)
{
    MeterFrame frame;
    frame.data[0] = quint8((d.valueOverload ? 0x10 : 0) | (d.imperialOverload ? 0x20 : 0) |
                           (d.temperatureOverload ? 0x40 : 0));
    frame.data[1] = quint8(d.unitCode);
    frame.data[2] =
        quint8((d.hold ? 0x01 : 0) | (d.minMax & 0x0C) | (d.flow ? 0x10 : 0) | (d.fahrenheit ? 0x20 : 0));
    frame.data[3] = quint8((d.imperial ? 0x01 : 0) | (d.batteryLow ? 0x08 : 0) |
                           (d.temperatureOutOfRange ? 0x10 : 0) | (d.flowFunction & 0xE0));
    frame.data[4] = quint8(d.rangeCode);
    frame.data[5] = quint8(d.tempAreaCode);
    putFourDigits(frame, 6, d.tempAreaDigits);
    putFourDigits(frame, 10, d.valueDigits);
    return frame;
}

QByteArray frameBytes(const MeterDisplay &display)
{
    const MeterFrame frame = encodeFrame(display);
    QByteArray bytes;
    bytes.reserve(MeterFrame::WireSize);
    bytes.append(char(MeterFrame::Sync));
    for (quint8 byte : frame.data)
        bytes.append(char(byte));
    return bytes;
}

double digitStep(int code)
{
    switch (code) {
    case 1:
        return 100;
    case 2:
        return 10;
    case 8:
        return 0.1;
    case 16:
        return 0.01;
    case 32:
        return 0.001;
    default:
        return 1;
    }
}

int digitsFor(double value, int code)
{
    // Example: 4.56 with code 16 (step 0.01) gives 456; 120 with code 16 would need 12000 and is
    // clamped to 9999; a negative value gives 0.
    const double digits = std::round(value / digitStep(code));
    return int(std::clamp(digits, 0.0, 9999.0));
}

} // namespace quorvane::sim
