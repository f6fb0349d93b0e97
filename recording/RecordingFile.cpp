/*
 * Builds recording lines from field texts and reads them back by fixed position. line() pads each
 * of the seven texts to its width through field(), adds CR LF and converts the result to Latin-1.
 * splitLine() first checks the layout with hasLayout(): the length, and a comma ending every field
 * but the last. It then cuts out each field with fieldOf(), which drops the comma and the left
 * padding. A compile-time check makes sure the start and width tables cover the line without gaps
 * or overlaps.
 */
#include "recording/RecordingFile.h"

#include "meter/MeterReading.h"
#include "readout/ReadoutBoxes.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace quorvane {

namespace {

constexpr bool fieldsFollowEachOther()
{
    for (int i = 1; i < RecordingFile::FieldCount; ++i)
        if (RecordingFile::FieldStarts[std::size_t(i)] !=
            RecordingFile::FieldStarts[std::size_t(i - 1)] + RecordingFile::FieldWidths[std::size_t(i - 1)])
            return false;
    return RecordingFile::FieldStarts.back() + RecordingFile::FieldWidths.back() == RecordingFile::LineLength;
}
// Changing a width without its start, or the other way round, stops the build here instead of
// shifting fields at run time.
static_assert(fieldsFollowEachOther());

// The padding blanks a field starts with, eight bytes a step: the fields are
// right-aligned, so most of a line's bytes are these blanks.
qsizetype leadingBlanks(const char *text, qsizetype size)
{
    constexpr quint64 Blanks = 0x2020202020202020ULL;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, text + i, 8);
        // XOR turns every blank into a zero byte. Read little-endian, the first byte sits in the
        // lowest bits, so countr_zero / 8 is the index of the first byte that is not a blank
        // within this word.
        if (const quint64 other = qFromLittleEndian(word) ^ Blanks)
            return i + std::countr_zero(other) / 8;
    }
    // The last fewer-than-eight bytes are checked one at a time.
    while (i < size && text[i] == ' ')
        ++i;
    return i;
}

} // namespace

QString RecordingFile::field(const QString &text, int width)
{
    // For example, "12.5" at width 8 gives ten blanks, "12.5," and a total of 15 characters; the
    // rightmost 8 are "   12.5,". An empty text at width 11 still gets ten blanks and its comma.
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
    if (!hasLayout(line, problem))
        return false;
    for (int i = 0; i < FieldCount; ++i)
        fields[std::size_t(i)] = fieldOf(line, i);
    return true;
}

bool RecordingFile::hasLayout(QByteArrayView line, QString *problem)
{
    auto fail = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    // The length is checked first, so the comma positions below stay inside the line.
    if (line.size() != LineLength)
        return fail(QStringLiteral("%1 characters instead of %2").arg(line.size()).arg(LineLength));
    // A recording line ends with a comma; a datalogger line ends with the
    // battery text itself: the last field's comma is not required.
    for (int i = 0; i < FieldCount - 1; ++i) {
        // Field 0 (start 0, width 11) has its comma at index 10, which the message reports as
        // position 11.
        const qsizetype commaAt = FieldStarts[std::size_t(i)] + FieldWidths[std::size_t(i)] - 1;
        if (line[commaAt] != ',')
            return fail(QStringLiteral("no comma at position %1").arg(commaAt + 1));
    }
    return true;
}

QByteArrayView RecordingFile::fieldOf(QByteArrayView line, int index)
{
    const qsizetype start = FieldStarts[std::size_t(index)];
    const qsizetype commaAt = start + FieldWidths[std::size_t(index)] - 1;
    // For the last field (start 61, width 10), commaAt is 70. Without a comma there, end becomes
    // 71, so the battery text keeps its last character.
    const qsizetype end = index == FieldCount - 1 && line[commaAt] != ',' ? commaAt + 1 : commaAt;
    // Positions are read without bounds checks, so the line must already have passed hasLayout().
    const qsizetype blanks = leadingBlanks(line.data() + start, end - start);
    return line.sliced(start + blanks, end - start - blanks);
}

} // namespace quorvane
