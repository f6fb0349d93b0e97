/*
 * Locates a meter frame in a block read from the port and copies its data bytes out.
 */
#include "meter/FrameFinder.h"

namespace quorvane {

namespace {

MeterFrame frameAt(QByteArrayView block, qsizetype firstDataByte)
{
    MeterFrame frame;
    for (int i = 0; i < MeterFrame::DataBytes; ++i)
        frame.data[std::size_t(i)] = quint8(block[firstDataByte + i]);
    return frame;
}

} // namespace

std::optional<MeterFrame> findFrame(QByteArrayView block)
{
    const qsizetype size = block.size();
    if (size < MeterFrame::WireSize)
        return std::nullopt;
    // The loop stops one short of the end so that block[i + 1] stays in range.
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (quint8(block[i]) == MeterFrame::Sync && block[i + 1] == 0) {
            if (i + MeterFrame::WireSize > size)
                return std::nullopt;
            return frameAt(block, i + 1);
        }
    }
    // Reached only when no CR-0x00 pair exists; the size check above already ensures the block
    // holds one frame.
    if (quint8(block[0]) != MeterFrame::Sync)
        return std::nullopt;
    return frameAt(block, 1);
}

} // namespace quorvane
