#pragma once
// Reads a text file line by line without holding it, the one line reader under
// every reader of recording files. A line ends at LF, at CR LF or at a CR alone
// (files edited on systems that end lines with CR read the same); a last line
// without a line end is a line too. Lines come as a view into the reader's
// buffer (valid until the next read, seek or close) or copied, decoded as
// Latin-1, the files' single-byte code page. Knows the byte offset of the next
// line, can start at any offset, counts the bytes it read, and keeps the
// system's error number of a failed open or read. Only regular files are
// opened, so a folder or a FIFO picked by mistake fails at once instead of
// blocking.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace quorvane {

class FileLines {
public:
    FileLines() = default;
    ~FileLines();
    FileLines(const FileLines &) = delete;
    FileLines &operator=(const FileLines &) = delete;

    // The first CR or LF in [from, to), or `to`: the line-end rule, shared with
    // the readers that take a file in pieces of their own.
    static const char *findLineEnd(const char *from, const char *to);

    // Whether the path names a device, a FIFO or a socket: found without
    // opening it, for a reader of whole files that must not wait on one either.
    static bool namesNonRegularFile(const QString &path);

    // Opens the file at its first byte; false with error() set when it cannot.
    bool open(const QString &path);
    // Reads an open device instead, from where it stands: standard input when
    // the user names it, or bytes in memory. Reads wait for a device that has
    // nothing yet, as the user asked for it; size() is 0 for a pipe.
    bool open(QIODevice &device);
    void close();
    bool isOpen() const { return m_fd >= 0 || m_device; }

    // Moves to a byte offset counted from 0; false when the system refuses.
    bool seek(qint64 offset);

    // The next line, without its line end, as a view into the buffer that stays
    // valid until the next call that reads, seeks or closes; no byte is copied
    // unless the line is longer than a buffer holds. False at the end of the
    // file, or when reading failed (error() is then not 0). With `keep` at 0 or
    // more, only the first `keep` bytes of a longer line are returned and the
    // rest is skipped, so that a file without line ends (a binary file opened
    // by mistake) is not taken into memory whole; lineLength() still tells the
    // whole length and position() is still the next line's.
    bool readLine(QByteArrayView &line, qsizetype keep = -1);
    // The same, copied.
    bool readLine(QString &line, qsizetype keep = -1);
    bool readLine(QByteArray &line, qsizetype keep = -1);

    // Bytes of the line last read, its line end not counted, kept or not.
    qint64 lineLength() const { return m_lineLength; }
    // Offset of the byte the next line starts at.
    qint64 position() const { return m_bufferOffset + m_next; }
    // The file's size when it was opened.
    qint64 size() const { return m_size; }
    // Bytes taken from the file since it was opened, seeks not undoing any:
    // how often the file was read, for a reader that means to read it once.
    qint64 bytesRead() const { return m_bytesRead; }

    // The system's error number of the last failure (ENOENT, EISDIR ...), 0 when none.
    int error() const { return m_error; }
    // The system's text for it.
    QString errorString() const;
    // Whether the last open failed because the path names a device, a FIFO or
    // a socket.
    bool notRegularFile() const { return m_notRegular; }

private:
    bool fill();
    qint64 readInto(char *to, qsizetype count);
    qsizetype chunkAt(qint64 offset) const;
    void fail(int error);

    int m_fd = -1;
    QIODevice *m_device = nullptr;
    QString m_deviceError;
    qint64 m_size = 0;
    int m_error = 0;
    QByteArray m_buffer;
    qint64 m_bufferOffset = 0; // file offset of m_buffer[0]
    qsizetype m_next = 0;      // next unread byte in m_buffer
    qsizetype m_chunk = 0;     // the next read's size; grows while a file is read on
    qint64 m_lineLength = 0;
    qint64 m_bytesRead = 0;
    QByteArray m_longLine; // the kept part of a line longer than the buffer holds
    bool m_atEnd = false;
    bool m_noName = false;
    bool m_notRegular = false;
};

} // namespace quorvane
