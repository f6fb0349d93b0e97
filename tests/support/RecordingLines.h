#pragma once
// Reads a recording file back as whole lines for the fault tests: a file some
// fault (a kill, a full disk, a pulled cable) went through must still hold only
// complete, fixed-width lines of the recording layout.

#include "recording/RecordingFile.h"

#include <QByteArray>
#include <QList>

#include <array>

namespace quorvane {

constexpr int RecordingLineBytes = RecordingFile::LineLength + 2; // 71 characters and CR LF

using RecordedLine = std::array<QByteArray, RecordingFile::FieldCount>;

// Every line of the file split into its fields; empty when any line is torn
// or the file does not end with a whole line.
inline QList<RecordedLine> wholeLines(const QByteArray &contents)
{
    QList<RecordedLine> lines;
    if (contents.size() % RecordingLineBytes != 0)
        return {};
    for (qsizetype at = 0; at < contents.size(); at += RecordingLineBytes) {
        const QByteArray line = contents.mid(at, RecordingLineBytes);
        if (!line.endsWith("\r\n") || line.indexOf('\n') != RecordingLineBytes - 1 ||
            line.at(RecordingFile::LineLength - 1) != ',')
            return {};
        const auto fields = RecordingFile::splitLine(line.chopped(2));
        if (!fields)
            return {};
        lines << *fields;
    }
    return lines;
}

// The value field of a line, without its padding.
inline QByteArray valueOf(const RecordedLine &fields)
{
    return fields[3].trimmed();
}

} // namespace quorvane
