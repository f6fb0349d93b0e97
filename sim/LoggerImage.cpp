/*
 * Serialises a LoggerImage: a CR, a 768-byte header holding the calibration values, the interval
 * and the last-record address low byte first, then one reversed 16-byte frame per record and any
 * trailing bytes.
 */
#include "sim/LoggerImage.h"

#include "sim/FrameEncoder.h"

#include <algorithm>

namespace quorvane::sim {

quint16 LoggerImage::consistentLastRecordAddress() const
{
    // The count is capped so the address fits 16 bits: 3 records give 768 + 3 times 16 = 816.
    const std::size_t count = std::min<std::size_t>(records.size(), MaxRecords);
    return quint16(HeaderBytes + RecordBytes * count);
}

QByteArray encodeLoggerHeader(const LoggerImage &image)
{
    QByteArray header(LoggerImage::HeaderBytes, '\0');
    // An explicit address lets an image claim an end that does not match its records; without one
    // the matching address is used. Header bytes from 7 on stay zero.
    const quint16 address = image.lastRecordAddress.value_or(image.consistentLastRecordAddress());
    header[0] = char(image.data1 & 0xFF);
    header[1] = char(image.data1 >> 8);
    header[2] = char(image.data2);
    header[3] = char(image.data3);
    header[4] = char(image.intervalSeconds);
    header[5] = char(address & 0xFF);
    header[6] = char(address >> 8);
    return header;
}

QByteArray encodeLoggerRecord(const MeterDisplay &display)
{
    const MeterFrame frame = encodeFrame(display);
    QByteArray record(LoggerImage::RecordBytes, '\0');
    // Stored byte 16 is data byte 1, stored byte 3 data byte 14; stored bytes 1-2 are unused.
    for (int i = 0; i < MeterFrame::DataBytes; ++i)
        record[LoggerImage::RecordBytes - 1 - i] = char(frame.data[std::size_t(i)]);
    return record;
}

QByteArray encodeLoggerImage(const LoggerImage &image)
{
    QByteArray bytes;
    bytes.reserve(1 + LoggerImage::HeaderBytes + LoggerImage::RecordBytes * qsizetype(image.records.size()) +
                  image.trailing.size());
    bytes.append('\r');
    bytes.append(encodeLoggerHeader(image));
    for (const MeterDisplay &record : image.records)
        bytes.append(encodeLoggerRecord(record));
    bytes.append(image.trailing);
    return bytes;
}

} // namespace quorvane::sim
