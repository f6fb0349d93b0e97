#pragma once
// The header of the meter's datalogger memory: its calibration values, the
// sampling interval and the address after the last record, plus the texts the
// Logger window shows for them. Decoding accepts any bytes: what is missing reads 0.

#include <QByteArrayView>
#include <QString>

namespace quorvane {

namespace LoggerLayout {
constexpr char LeadingByte = 0x0D;
constexpr int HeaderBytes = 768;
constexpr int RecordBytes = 16;
constexpr int FirstRecordOffset = 1 + HeaderBytes; // after the leading CR
// The record address is 16 bits wide, so the memory ends at 64 KiB: the leading
// CR and the whole address space is the most a meter can send.
constexpr qsizetype LargestImageBytes = 1 + 65536;

// Complete records in an image of `total` bytes (leading CR included); what
// does not fill a record is ignored.
constexpr int recordCount(qsizetype total)
{
    return total <= FirstRecordOffset ? 0 : int((total - FirstRecordOffset) / RecordBytes);
}
} // namespace LoggerLayout

struct LoggerHeader {
    int data1 = 0; // 16-bit
    int data2 = 0;
    int data3 = 0;
    int samplingSeconds = 0;
    int lastRecordAddress = 0; // 16-bit; records start at 768, 16 bytes each
};

// What the Logger window shows under "CALIBRATION DATA" and "DATA LOGGER SETUP".
struct LoggerHeaderTexts {
    QString data1;
    QString data2;
    QString data3;
    QString sampling;
    QString lastRecord; // "?" for an address below the first record
};

// `header`: the 768 bytes after the leading CR (fewer read as zeros).
LoggerHeader DecodeLoggerHeader(QByteArrayView header);

LoggerHeaderTexts headerTexts(const LoggerHeader &header);

} // namespace quorvane
