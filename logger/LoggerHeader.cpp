/*
 * Turns raw header bytes at fixed offsets into numbers, and those numbers into the texts the
 * Logger window shows.
 */
#include "logger/LoggerHeader.h"

#include "common/NumberText.h"

namespace quorvane {

namespace {

// Reads an unsigned byte, or 0 past the end, which lets a short header decode.
int byteAt(QByteArrayView bytes, qsizetype index)
{
    return index < bytes.size() ? quint8(bytes[index]) : 0;
}

} // namespace

LoggerHeader DecodeLoggerHeader(QByteArrayView header)
{
    LoggerHeader h;
    // Two-byte values are low byte first: bytes 0x34 then 0x12 give 0x1234.
    h.data1 = byteAt(header, 0) + 256 * byteAt(header, 1);
    h.data2 = byteAt(header, 2);
    h.data3 = byteAt(header, 3);
    h.samplingSeconds = byteAt(header, 4);
    h.lastRecordAddress = byteAt(header, 5) + 256 * byteAt(header, 6);
    return h;
}

// The last record is counted in 16-byte records from the header's end: address 800 gives 2, and
// address 808 gives 2.5.
LoggerHeaderTexts headerTexts(const LoggerHeader &header)
{
    LoggerHeaderTexts t;
    t.data1 = generalNumber(double(header.data1));
    t.data2 = generalNumber(double(header.data2));
    t.data3 = generalNumber(double(header.data3));
    t.sampling = generalNumber(double(header.samplingSeconds));
    // The meter's address need not be on a record boundary; the fraction shows it.
    t.lastRecord = header.lastRecordAddress < LoggerLayout::HeaderBytes
                       ? QStringLiteral("?")
                       : generalNumber(double(header.lastRecordAddress - LoggerLayout::HeaderBytes) /
                                       LoggerLayout::RecordBytes);
    return t;
}

} // namespace quorvane
