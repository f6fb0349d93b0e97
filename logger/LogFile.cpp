#include "logger/LogFile.h"

#include "common/FileName.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quorvane {

namespace {

// Ten blanks, the text and the comma (when there is one), of which the rightmost
// `width` characters; written straight into the line, since a full memory has
// thousands of records. A character outside Latin-1 becomes "?", one byte, so the
// fields keep their places.
void putField(QByteArray &out, const QString &text, qsizetype width, bool comma)
{
    const qsizetype room = width - (comma ? 1 : 0);
    const qsizetype shown = std::min(room, text.size());
    out.append(room - shown, ' ');
    for (const QChar c : QStringView(text).right(shown))
        out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    if (comma)
        out.append(',');
}

} // namespace

QByteArray LogFile::line(const RecordingFields &fields)
{
    QByteArray out;
    appendLine(out, fields);
    return out;
}

void LogFile::appendLine(QByteArray &out, const RecordingFields &f)
{
    putField(out, f.time, 11, true);
    putField(out, f.unit, 8, true);
    putField(out, f.range, 11, true);
    putField(out, f.value, 11, true);
    putField(out, f.temperatureOrArea, 10, true);
    putField(out, f.function, 10, true);
    putField(out, f.battery, 10, false);
    out.append("\r\n", 2);
}

AppendResult LogFile::checkWritable(const QString &path)
{
    if (path.isEmpty())
        return {false, QStringLiteral("No such file or directory")};
    const QByteArray name = FileName::encoded(path);
    int fd;
    do
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno != ENOENT)
        return {false, qt_error_string(errno)};
    do
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {false, qt_error_string(errno)};
    ::close(fd);
    ::unlink(name.constData());
    return {};
}

LogWriteResult LogFile::append(const QString &path, QByteArrayView lines)
{
    LogWriteResult result;
    const auto failed = [&](const QString &reason) {
        // The folder can be removed between the check made when the file was
        // named and the writing: the file and every line in it went with it. A
        // file missing from a folder that is still there was never created (no
        // permission, a read-only disk); the reason says which.
        const QFileInfo file(path);
        const bool gone = !file.dir().exists() || (result.linesWritten > 0 && !file.exists());
        return LogWriteResult{false, gone ? 0 : result.linesWritten, reason, gone};
    };
    const AppendResult ready = FileAppender::prepare(path);
    if (!ready.ok)
        return failed(ready.reason);
    const qsizetype batchBytes = qsizetype(BatchLines) * LineBytes;
    for (qsizetype at = 0; at < lines.size(); at += batchBytes) {
        const QByteArrayView batch = lines.sliced(at, std::min(batchBytes, lines.size() - at));
        const AppendResult written = FileAppender::appendLine(path, batch.toByteArray());
        if (!written.ok)
            return failed(written.reason);
        result.linesWritten += int(batch.size() / LineBytes);
    }
    return result;
}

} // namespace quorvane
