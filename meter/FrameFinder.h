#pragma once
// Finds the frame in a block of bytes taken from the port in one go.

#include "meter/MeterFrame.h"

#include <QByteArrayView>

#include <optional>

namespace quorvane {

// The frame starts at the first CR followed by a 0x00 byte (data byte 1 of a
// frame without overload). Without such a pair, a block that itself starts with
// a CR is read as one frame (overload frames, whose data byte 1 is not 0).
// Gives nothing for blocks under 15 bytes, for a pair too close to the end to hold
// a whole frame, and for blocks with neither a pair nor a leading CR.
std::optional<MeterFrame> findFrame(QByteArrayView block);

} // namespace quorvane
