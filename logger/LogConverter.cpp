#include "logger/LogConverter.h"

#include "logger/LogFile.h"
#include "meter/MeterDecoder.h"

#include <array>

namespace quorvane {

namespace {

// The temperature or area text lives in the main window's box for live frames;
// here it is kept for the line, and kept across records as the box would.
class TemperatureBox : public NoDecoderWrites {
public:
    void setTemperatureBox(const QString &caption) override { text = caption; }
    QString text;
};

} // namespace

LogConversion convertLoggerImage(QByteArrayView image, const QString &startTime,
                                 const std::function<void(const QString &)> &progress)
{
    LogConversion c;
    const QByteArrayView afterLead = image.sliced(std::min<qsizetype>(1, image.size()));
    c.header =
        DecodeLoggerHeader(afterLead.first(std::min<qsizetype>(LoggerLayout::HeaderBytes, afterLead.size())));
    c.records = LoggerLayout::recordCount(image.size());
    c.clock.SamplingSeconds = float(c.header.samplingSeconds);
    c.clock.start(startTime);
    c.lines.reserve(qsizetype(c.records) * LogFile::LineBytes);

    MeterReading reading;
    TemperatureBox box;
    const QString converting = QStringLiteral("Converting");
    for (int n = 0; n < c.records; ++n) {
        if (progress && n % 50 == 0)
            progress(n % 100 < 50 ? QString() : converting);
        const qsizetype at = LoggerLayout::FirstRecordOffset + qsizetype(n) * LoggerLayout::RecordBytes;
        // Stored last byte first: reversed, the record is a frame's data bytes.
        std::array<quint8, LoggerLayout::RecordBytes> data{};
        for (int i = 0; i < LoggerLayout::RecordBytes; ++i)
            data[std::size_t(i)] = quint8(image[at + LoggerLayout::RecordBytes - 1 - i]);
        const std::span<const quint8> bytes(data);
        DecodeStatus(reading, bytes.first(6), box);
        DecodeDigits(reading, bytes.subspan(6, 8), box);
        LogFile::appendLine(c.lines,
                            {c.clock.NextRecordTime(), reading.UnitText, reading.RangeText, reading.ValueText,
                             box.text, reading.FunctionText, reading.BatteryText});
    }
    return c;
}

} // namespace quorvane
