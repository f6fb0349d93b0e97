#pragma once
// The datalogger's log file: one 71-character line per record, the seven fields
// of a recording line with the battery text right-aligned at the end (no comma
// after it), CR LF. Lines are only ever appended after what the file holds.

#include "recording/FileAppender.h"
#include "recording/RecordingFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvane {

struct LogWriteResult {
    bool ok = true;
    int linesWritten = 0; // on failure: the lines that stay in the file
    QString reason;       // the system's reason when not ok
    // On failure: the file is gone with its folder, and with it whatever it held;
    // no line stays, and a message must not say so.
    bool fileGone = false;
};

class LogFile {
public:
    static constexpr int LineBytes = RecordingFile::LineLength + 2;
    // Lines written, and synced, at a time: a failure keeps the batches before it.
    static constexpr int BatchLines = 256;

    static QByteArray line(const RecordingFields &fields);
    // The same line added to the end of `out`.
    static void appendLine(QByteArray &out, const RecordingFields &fields);

    // Whether lines can be appended to `path`, found out without changing it: an
    // existing file is opened for appending and closed; for a missing one a file
    // is created and removed again, so nothing is left behind.
    static AppendResult checkWritable(const QString &path);

    // Appends `lines` (whole lines of LineBytes each), creating the file when it
    // is missing, even with no lines. A failure keeps every line written before it
    // and leaves no torn line, unless the file went away with its folder (fileGone).
    static LogWriteResult append(const QString &path, QByteArrayView lines);
};

} // namespace quorvane
