#pragma once
// Reads a text file line by line without holding it: each line comes without its
// CR LF (or a lone LF), decoded as Latin-1, the files' single-byte code page; a
// last line without a line end is a line too. Knows the byte offset of the next
// line, can start at any offset, and keeps the system's error number of a failed
// open or read. Only regular files are opened, so a folder or a FIFO picked by
// mistake fails at once instead of blocking.

#include <QByteArray>
#include <QString>

namespace quorvane {

class FileLines {
public:
    FileLines() = default;
    ~FileLines();
    FileLines(const FileLines &) = delete;
    FileLines &operator=(const FileLines &) = delete;

    // Opens the file at its first byte; false with error() set when it cannot.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // Moves to a byte offset counted from 0; false when the system refuses.
    bool seek(qint64 offset);

    // The next line; false at the end of the file, or when reading failed
    // (error() is then not 0). With `keep` at 0 or more, only the first `keep`
    // bytes of a longer line are returned and the rest is skipped, so that a
    // file without line ends (a binary file opened by mistake) is not taken
    // into memory whole; position() is then still the next line's.
    bool readLine(QString &line, qsizetype keep = -1);
    bool readLine(QByteArray &line, qsizetype keep = -1);

    // Offset of the byte the next line starts at.
    qint64 position() const { return m_bufferOffset + m_next; }
    // The file's size when it was opened.
    qint64 size() const { return m_size; }

    // The system's error number of the last failure (ENOENT, EISDIR ...), 0 when none.
    int error() const { return m_error; }
    // The system's text for it.
    QString errorString() const;

private:
    bool fill();
    qsizetype chunkAt(qint64 offset) const;
    void fail(int error);

    int m_fd = -1;
    qint64 m_size = 0;
    int m_error = 0;
    QByteArray m_buffer;
    qint64 m_bufferOffset = 0; // file offset of m_buffer[0]
    qsizetype m_next = 0;      // next unread byte in m_buffer
    bool m_atEnd = false;
    bool m_noName = false;
    bool m_notRegular = false;
};

} // namespace quorvane
