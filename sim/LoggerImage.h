#pragma once
// The datalogger memory as the meter sends it when its "D. LOAD" key is pressed:
// a CR, the 768-byte header, then one 16-byte record per stored reading, oldest first.

#include "sim/MeterDisplay.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quorvane::sim {

struct LoggerImage {
    static constexpr int HeaderBytes = 768;
    static constexpr int RecordBytes = 16;
    // The address counter is 16 bits wide, which bounds the records the memory holds.
    static constexpr int MaxRecords = (0xFFFF - HeaderBytes) / RecordBytes;

    quint16 data1 = 0; // the three calibration values
    quint8 data2 = 0;
    quint8 data3 = 0;
    quint8 intervalSeconds = 5;
    // Address just past the last record; by default 768 + 16 per record, so an
    // empty memory reads 768.
    std::optional<quint16> lastRecordAddress;
    std::vector<MeterDisplay> records;
    QByteArray trailing; // bytes after the last whole record, which readers ignore

    quint16 consistentLastRecordAddress() const;
};

// The 768 header bytes.
QByteArray encodeLoggerHeader(const LoggerImage &image);
// One record as stored: the 14 data bytes of the reading's frame and two unused
// bytes, in reverse order.
QByteArray encodeLoggerRecord(const MeterDisplay &display);
// The whole image as sent, leading CR included.
QByteArray encodeLoggerImage(const LoggerImage &image);

} // namespace quorvane::sim
