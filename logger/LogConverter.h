#pragma once
// Turns a received datalogger image into log file lines: the header is decoded,
// the record clock starts at the typed time, and every 16-byte record is reversed
// and decoded by the live frame decoders (hold rule included) into one line.
// Each conversion starts from an empty reading, so the same image and start time
// always give the same lines, whatever the live meter showed meanwhile.

#include "logger/LoggerHeader.h"
#include "logger/RecordClock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace quorvane {

struct LogConversion {
    LoggerHeader header;
    int records = 0;
    QByteArray lines;  // records lines of LogFile::LineBytes each
    RecordClock clock; // as it stands after the last record
};

// `image`: the bytes as received, leading CR included; an image shorter than a
// header still converts (missing header bytes read 0, no records). `progress`,
// when given, gets the status text as the conversion goes: "Converting" and the
// empty text in turns of 50 records.
LogConversion convertLoggerImage(QByteArrayView image, const QString &startTime,
                                 const std::function<void(const QString &)> &progress = {});

} // namespace quorvane
