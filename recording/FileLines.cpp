#include "recording/FileLines.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// The most one read takes. A file smaller than that is read in one piece of
// its own size: the viewer opens the file anew for every user action, and a
// short file needs no 64 KiB buffer each time.
constexpr qsizetype ChunkSize = 64 * 1024;
// The least one read takes: the read that finds the end, and the reads of a
// file that grew after it was opened, need no more but take no tiny steps.
constexpr qsizetype SmallestChunk = 4096;

} // namespace

FileLines::~FileLines()
{
    close();
}

bool FileLines::open(const QString &path)
{
    close();
    m_error = 0;
    m_noName = path.isEmpty();
    m_notRegular = false;
    if (m_noName) {
        fail(EINVAL);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // Not blocking on open: a FIFO without a writer would otherwise hang the window.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        m_notRegular = error == EINVAL;
        ::close(fd);
        fail(error);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_size = info.st_size;
    m_buffer.clear();
    m_bufferOffset = 0;
    m_next = 0;
    m_atEnd = false;
    return true;
}

void FileLines::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_bufferOffset = 0;
    m_next = 0;
}

bool FileLines::seek(qint64 offset)
{
    if (m_fd < 0) {
        fail(EBADF);
        return false;
    }
    if (offset < 0 || ::lseek(m_fd, offset, SEEK_SET) < 0) {
        fail(offset < 0 ? EINVAL : errno);
        return false;
    }
    m_error = 0;
    m_buffer.clear();
    m_bufferOffset = offset;
    m_next = 0;
    m_atEnd = false;
    return true;
}

bool FileLines::fill()
{
    if (m_atEnd)
        return false;
    // Keep the unread tail, then append the next chunk.
    m_buffer.remove(0, m_next);
    m_bufferOffset += m_next;
    m_next = 0;
    const qsizetype kept = m_buffer.size();
    const qsizetype chunk = chunkAt(m_bufferOffset + kept);
    m_buffer.resize(kept + chunk);
    ssize_t n;
    do
        n = ::read(m_fd, m_buffer.data() + kept, size_t(chunk));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int error = errno;
        m_buffer.resize(kept);
        fail(error);
        m_atEnd = true;
        return false;
    }
    m_buffer.resize(kept + n);
    if (n == 0)
        m_atEnd = true;
    return n > 0;
}

qsizetype FileLines::chunkAt(qint64 offset) const
{
    // A file being recorded grows while it is read: past the size it had when
    // opened, its size now tells what is left.
    qint64 size = m_size;
    struct stat info {};
    if (offset >= size && ::fstat(m_fd, &info) == 0)
        size = info.st_size;
    return qsizetype(qBound<qint64>(SmallestChunk, size - offset, ChunkSize));
}

bool FileLines::readLine(QByteArray &line, qsizetype keep)
{
    if (m_fd < 0) {
        fail(EBADF);
        return false;
    }
    if (m_error != 0)
        return false; // a read failed: what follows cannot be trusted
    line.clear();
    qsizetype length = 0; // of the whole line, also the bytes not kept
    bool started = false;
    auto take = [&](qsizetype from, qsizetype count) {
        length += count;
        if (keep < 0 || line.size() < keep)
            line.append(m_buffer.constData() + from, keep < 0 ? count : qMin(count, keep - line.size()));
    };
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', m_next);
        if (end >= 0) {
            take(m_next, end - m_next);
            m_next = end + 1;
            break;
        }
        // No line end in the buffer: its bytes belong to this line, and the
        // buffer is emptied before the next chunk, so a line without line ends
        // costs no more memory than the part of it that is kept.
        if (m_next < m_buffer.size()) {
            take(m_next, m_buffer.size() - m_next);
            m_next = m_buffer.size();
            started = true;
        }
        if (!fill()) {
            if (m_error != 0 || !started)
                return false;
            break; // the last line has no line end
        }
    }
    if (line.endsWith('\r') && line.size() == length)
        line.chop(1);
    return true;
}

bool FileLines::readLine(QString &line, qsizetype keep)
{
    QByteArray bytes;
    if (!readLine(bytes, keep))
        return false;
    line = QString::fromLatin1(bytes);
    return true;
}

QString FileLines::errorString() const
{
    if (m_error == EINVAL && m_notRegular)
        return QStringLiteral("Not a file of text lines (a device or a pipe)");
    if (m_error == EINVAL && m_noName)
        return QStringLiteral("No file name was given");
    return qt_error_string(m_error);
}

void FileLines::fail(int error)
{
    m_error = error;
}

} // namespace quorvane
