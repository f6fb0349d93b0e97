#include "recording/RecordingFile.h"

#include "meter/MeterReading.h"
#include "readout/ReadoutBoxes.h"

namespace quorvane {

QString RecordingFile::field(const QString &text, int width)
{
    const QString padded = QString(10, u' ') + text + u',';
    return padded.right(width);
}

QByteArray RecordingFile::line(const RecordingFields &f)
{
    const QString texts[FieldCount] = {f.time,     f.unit,   f.range, f.value, f.temperatureOrArea,
                                       f.function, f.battery};
    QString text;
    text.reserve(LineLength + 2);
    for (int i = 0; i < FieldCount; ++i)
        text += field(texts[i], FieldWidths[std::size_t(i)]);
    text += QStringLiteral("\r\n");
    // The file is single-byte text; a character outside Latin-1 becomes "?"
    // rather than two bytes that would shift every later field.
    return text.toLatin1();
}

RecordingFields RecordingFile::fromBoxes(const ReadoutBoxes &boxes, const MeterReading &reading)
{
    using B = ReadoutBoxes;
    return {boxes.text(B::Time),
            boxes.text(B::Unit),
            boxes.text(B::Range),
            boxes.text(B::Value),
            boxes.text(B::TemperatureArea),
            reading.FunctionText,
            reading.BatteryText};
}

std::optional<std::array<QByteArray, RecordingFile::FieldCount>> RecordingFile::splitLine(QByteArrayView line,
                                                                                          QString *problem)
{
    std::array<QByteArrayView, FieldCount> views;
    if (!splitLine(line, views, problem))
        return std::nullopt;
    std::array<QByteArray, FieldCount> fields;
    for (int i = 0; i < FieldCount; ++i)
        fields[std::size_t(i)] = views[std::size_t(i)].toByteArray();
    return fields;
}

bool RecordingFile::splitLine(QByteArrayView line, std::array<QByteArrayView, FieldCount> &fields,
                              QString *problem)
{
    auto fail = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (line.size() != LineLength)
        return fail(QStringLiteral("%1 characters instead of %2").arg(line.size()).arg(LineLength));

    qsizetype start = 0;
    for (int i = 0; i < FieldCount; ++i) {
        const qsizetype width = FieldWidths[std::size_t(i)];
        const qsizetype commaAt = start + width - 1;
        qsizetype end = commaAt;
        if (i == FieldCount - 1) {
            // A recording line ends with a comma; a datalogger line ends with the
            // battery text itself.
            if (line[commaAt] != ',')
                end = commaAt + 1;
        } else if (line[commaAt] != ',') {
            return fail(QStringLiteral("no comma at position %1").arg(commaAt + 1));
        }
        QByteArrayView text = line.sliced(start, end - start);
        while (!text.isEmpty() && text.front() == ' ')
            text = text.sliced(1);
        fields[std::size_t(i)] = text;
        start += width;
    }
    return true;
}

} // namespace quorvane
