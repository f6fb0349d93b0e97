#pragma once
// The clock that stamps the datalogger's records: starts at the time the user
// typed and moves on by the sampling interval before each record, wrapping at
// midnight (the log carries no date).

#include <QString>

namespace quorvane {

struct RecordClock {
    float SamplingSeconds = 0;
    int RecordHours = 0;
    int RecordMinutes = 0;
    float RecordSeconds = 0;

    // Starts the clock at "HH:MM:SS". Each part that is not a number in its range
    // (hours 0-23, minutes and seconds 0-59) counts as 0, so an empty or
    // malformed text starts at midnight; parts after the third are ignored.
    void start(const QString &timeText);

    // Advances by one interval and gives the new time as HH:MM:SS.S.
    QString NextRecordTime();
};

} // namespace quorvane
