#pragma once
// Reading a viewed file a block at a time: one block of lines from a remembered
// byte position, a few lines from there, and the messages for read failures.
// Positions are 1-based as the block table keeps them: 1 is the file's first byte.
// Each call opens the file, reads forward from the position and closes it again.

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

// The part of a line that is read into a row: far more than the 252 characters
// the viewer is made for, and it bounds the memory a file without line ends
// (a binary file opened by mistake) can take.
constexpr qsizetype LongestLineKept = 4096;

// A failure to tell the user: the fixed text and the system's reason below it.
struct ViewNotice {
    QString text;
    QString detail;
    bool operator==(const ViewNotice &) const = default;
};

// What ReadBlock got.
struct BlockRead {
    // Each line of the block from the start column to its end.
    QStringList rows;
    // Where the next block begins (the position after the block's last line);
    // 0 when the file could not be read.
    qint64 next = 0;
    // 2 + the length of the shortest row when the block reached the end of the
    // file, 2 + the length of the first row when the block was full.
    qint64 recordChars = 2;
    // The file's size in bytes when it was opened.
    qint64 fileSize = 0;
    std::optional<ViewNotice> failure;
};

// Reads at most `blockLines` lines from `start`, each from character `column` on
// (of its first LongestLineKept characters).
BlockRead ReadBlock(const QString &path, qint64 start, int column, int blockLines);

// The `count` whole lines that follow the first `skip` lines from `start`
// (fewer at the end of the file); the failure is set when the file could not be read.
QStringList readLinesAt(const QString &path, qint64 start, qint64 skip, int count,
                        std::optional<ViewNotice> *failure = nullptr);

// The message for a system error number: "File not found", "File in use",
// "Bad file name or number", or "Error Code" followed by the number.
ViewNotice readFailureNotice(int error, const QString &path, const QString &reason);

} // namespace quorvane
