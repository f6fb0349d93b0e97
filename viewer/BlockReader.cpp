/*
 * Each call opens the file afresh, seeks to a 1-based byte position and reads lines forward from
 * there. Any open, seek or read failure becomes a ViewNotice built from the system error number.
 * ReadBlock fills a block's rows from a start column and reports where the next block begins and
 * the record width. readLinesAt skips some lines and returns whole ones. Both keep at most
 * LongestLineKept characters of a line.
 */
#include "viewer/BlockReader.h"

#include "recording/FileLines.h"

#include <cerrno>

namespace quorvane {

namespace {

// Reads the error number and reason from the file object, so it is only called after that file's
// open, seek or read has failed.
ViewNotice noticeFor(const FileLines &file, const QString &path)
{
    return readFailureNotice(file.error(), path, file.errorString());
}

} // namespace

// Several error numbers share one text. A number not listed, such as EACCES, gives "Error Code"
// followed by its number. The detail is always "path: reason".
ViewNotice readFailureNotice(int error, const QString &path, const QString &reason)
{
    QString text;
    switch (error) {
    case ENOENT:
        text = QStringLiteral("File not found");
        break;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        text = QStringLiteral("File in use");
        break;
    case EISDIR:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EBADF:
        text = QStringLiteral("Bad file name or number");
        break;
    default:
        text = QStringLiteral("Error Code") + QString::number(error);
        break;
    }
    return {text, path + QStringLiteral(": ") + reason};
}

BlockRead ReadBlock(const QString &path, qint64 start, int column, int blockLines)
{
    BlockRead block;
    FileLines file;
    // The table's positions are 1-based and the file's offsets 0-based: start 1 seeks to byte 0.
    // On failure `next` stays 0, which callers take as "could not be read".
    if (!file.open(path) || !file.seek(start - 1)) {
        block.failure = noticeFor(file, path);
        return block;
    }
    block.fileSize = file.size();
    // Column 1 or below keeps the whole line; column 5 gives from = 4 and drops the first four
    // characters.
    const qsizetype from = qMax(column, 1) - 1;
    QString line;
    while (block.rows.size() < blockLines && file.readLine(line, LongestLineKept))
        block.rows << line.mid(from);
    // readLine stops both at the end of the file and on a read error; only the error number tells
    // them apart.
    if (file.error() != 0) {
        block.failure = noticeFor(file, path);
        return block;
    }
    // Converts the 0-based position back to 1-based: a block ending after byte offset 120 gives
    // next = 121, so a successful read never gives 0.
    block.next = file.position() + 1;
    const qint64 firstRow = block.rows.isEmpty() ? 0 : block.rows.first().size();
    // The 2 counts the CR LF line end; an empty block gives 2.
    block.recordChars = 2 + firstRow;
    // A full block says nothing about the lines after it: only a block that ends
    // with the file takes its shortest row.
    const bool reachedEnd = block.rows.size() < blockLines || file.position() >= file.size();
    // Fewer rows than asked, or the position at the file's size, means this block holds the file's
    // last lines.
    if (reachedEnd) {
        for (const QString &row : std::as_const(block.rows))
            block.recordChars = qMin<qint64>(block.recordChars, 2 + row.size());
    }
    return block;
}

QStringList readLinesAt(const QString &path, qint64 start, qint64 skip, int count,
                        std::optional<ViewNotice> *failure)
{
    QStringList lines;
    FileLines file;
    if (!file.open(path) || !file.seek(start - 1)) {
        if (failure)
            *failure = noticeFor(file, path);
        return lines;
    }
    QByteArray skipped;
    for (qint64 i = 0; i < skip && file.readLine(skipped, 0); ++i) {
    }
    QString line;
    while (lines.size() < count && file.readLine(line, LongestLineKept))
        lines << line;
    if (file.error() != 0 && failure)
        *failure = noticeFor(file, path);
    return lines;
}

} // namespace quorvane
