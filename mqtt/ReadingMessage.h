#pragma once
// One sample as an MQTT message: JSON with the sample's fields and its recording
// line exactly as it went to the file. Built from the line alone, so the fields
// can never disagree with it; the parser takes network input and checks all of it.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

namespace quorvane {

struct ReadingMessage {
    // The publisher's run (a new one at each start, so a restarted publisher's
    // sequence numbers are not taken for repeats) and the sample's number in it.
    QString run;
    quint64 sequence = 0;
    QDate date;
    QString time;
    QString unit;
    QString range;
    std::optional<double> value; // nothing when the meter shows no number
    QString status;              // "OK", or why there is no value: "OL", "-OL", "NO COM", "HOLD"
    QString temperatureOrArea;
    QString function;
    QString battery;
    QByteArray line; // the recording line with its CR LF, in the file's single-byte code
};

// Payloads larger than this are never readings.
inline constexpr qsizetype MaxReadingMessageSize = 4096;

// The message of a recording line (with CR LF); nothing when `line` is not a
// recording line of the fixed layout.
std::optional<QByteArray> buildReadingMessage(QByteArrayView line, QDate date, quint64 sequence,
                                              const QString &run);

// The message's content, or nothing with the reason in `problem` when the
// payload is not a reading: not a JSON object, a field missing or of the wrong
// type, a line that is not a recording line, fields that disagree with the line.
std::optional<ReadingMessage> parseReadingMessage(QByteArrayView payload, QString *problem = nullptr);

// The fields of a recording line (with CR LF) as the message carries them; nothing
// with the reason when the line is not a whole recording line.
std::optional<ReadingMessage> readingFromLine(QByteArrayView line, QString *problem = nullptr);

} // namespace quorvane
