#pragma once
// Turns what the meter shows into the bytes it sends: the exact inverse of
// DecodeStatus and DecodeDigits, plus the digit arithmetic the scenarios need.

#include "meter/MeterFrame.h"
#include "sim/MeterDisplay.h"

#include <QByteArray>

namespace quorvane::sim {

// The 14 data bytes of the frame showing `display`. Digit counts outside 0-9999
// are clamped, so every byte is a digit 0-9 as the meter sends it.
MeterFrame encodeFrame(const MeterDisplay &display);

// The frame as it goes on the line: CR and the 14 data bytes.
QByteArray frameBytes(const MeterDisplay &display);

// Value of one step of the last digit for a decimal-point code: 1 gives 100,
// 2 gives 10, 4 gives 1, 8 gives 0.1, 16 gives 0.01, 32 gives 0.001; any other code 1.
double digitStep(int code);

// The four digits (0-9999) that show `value` with the decimals of `code`:
// rounded to the nearest step and limited to what four digits hold.
int digitsFor(double value, int code);

} // namespace quorvane::sim
