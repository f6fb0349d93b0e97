#pragma once
// One frame of the meter's live stream: a CR, then 14 data bytes. Data bytes
// 1-6 are the status bytes, 7-14 the digit bytes (binary 0-9, most significant first).

#include <QtGlobal>

#include <array>
#include <span>

namespace quorvane {

struct MeterFrame {
    static constexpr quint8 Sync = 0x0D;
    static constexpr int DataBytes = 14;
    static constexpr int WireSize = DataBytes + 1;

    std::array<quint8, DataBytes> data{};

    // Data byte n, counted from 1 as the meter's documentation counts them.
    quint8 dataByte(int n) const { return data[std::size_t(n - 1)]; }
    std::span<const quint8> statusBytes() const { return std::span(data).first(6); }
    std::span<const quint8> digitBytes() const { return std::span(data).subspan(6, 8); }
};

} // namespace quorvane
