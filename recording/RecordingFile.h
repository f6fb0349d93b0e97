#pragma once
// One line of a recording file: seven right-aligned fields at fixed positions,
// each ending in a comma, 71 characters and CR LF. Also reads such lines back
// (and the datalogger's lines, whose last field has no comma) by position.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace quorvane {

class ReadoutBoxes;
struct MeterReading;

// The texts of one line, in field order.
struct RecordingFields {
    QString time;
    QString unit;
    QString range;
    QString value;
    QString temperatureOrArea;
    QString function;
    QString battery;
};

class RecordingFile {
public:
    static constexpr int FieldCount = 7;
    static constexpr std::array<int, FieldCount> FieldWidths{11, 8, 11, 11, 10, 10, 10};
    static constexpr std::array<int, FieldCount> FieldStarts{0, 11, 19, 30, 41, 51, 61};
    static constexpr int LineLength = 71; // without CR LF

    // Ten blanks, the text and a comma, of which the rightmost `width` characters:
    // shorter texts are padded on the left, longer ones lose their leftmost characters.
    static QString field(const QString &text, int width);

    // The whole line with CR LF, in the single-byte code page the file uses.
    static QByteArray line(const RecordingFields &fields);

    // The fields of the line for the sample standing in the main window's boxes:
    // time, unit, range, value and temperature from the boxes, function and
    // battery from the latest frame.
    static RecordingFields fromBoxes(const ReadoutBoxes &boxes, const MeterReading &reading);

    // The seven field texts of a recording or datalogger line (without CR LF),
    // each without its comma and its padding blanks on the left; nothing when the
    // line does not have the layout, with the reason in `problem`.
    static std::optional<std::array<QByteArray, FieldCount>> splitLine(QByteArrayView line,
                                                                       QString *problem = nullptr);

    // The same without copying: the views point into `line`. For readers that go
    // through large files line by line; `problem` is only written on failure.
    static bool splitLine(QByteArrayView line, std::array<QByteArrayView, FieldCount> &fields,
                          QString *problem = nullptr);

    // The two halves of splitLine, for a reader that needs a few of the fields:
    // whether the line has the layout (the reason in `problem` when not), and
    // field `index` of a line that has it, as splitLine gives it.
    static bool hasLayout(QByteArrayView line, QString *problem = nullptr);
    static QByteArrayView fieldOf(QByteArrayView line, int index);
};

} // namespace quorvane
