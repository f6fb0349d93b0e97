#pragma once
// Appends whole lines to a text file so that each one is on the disk before the
// call returns: open for appending, write, flush to the device, close - per line.
// A line is either written completely or not at all, and never follows a torn line.

#include <QByteArray>
#include <QString>

namespace quorvane {

struct AppendResult {
    bool ok = true;
    QString reason; // the system's reason when not ok, e.g. "No space left on device"
};

class FileAppender {
public:
    // Appends `line`, which ends with CR LF. When the file's last line is not
    // complete (a write cut short by a crash or a power cut), the new line starts
    // on a fresh line: the torn bytes are kept, closed with the missing line end,
    // so readers skip one bad line and every later line stands where it should.
    // A write that fails part-way is undone, so a failure leaves the file as it was.
    static AppendResult appendLine(const QString &path, const QByteArray &line);

    // Makes sure lines can be appended to `path`: creates the file empty when it
    // does not exist, and changes nothing in an existing one.
    static AppendResult prepare(const QString &path);
};

} // namespace quorvane
