#pragma once
// The two decoders of a frame, called in this order with the bytes of one
// frame (the digits depend on the status): DecodeStatus with the status bytes, DecodeDigits with the digit
// bytes. Both accept any bytes and never fail.

#include "meter/DecoderWrites.h"
#include "meter/MeterReading.h"

#include <QtGlobal>

#include <span>

namespace quorvane {

// statusBytes: at least data bytes 1-6 (more are ignored).
void DecodeStatus(MeterReading &reading, std::span<const quint8> statusBytes, DecoderWrites &writes);

// digitBytes: data bytes 7-14.
void DecodeDigits(MeterReading &reading, std::span<const quint8> digitBytes, DecoderWrites &writes);

} // namespace quorvane
