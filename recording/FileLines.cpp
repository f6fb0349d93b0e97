#include "recording/FileLines.h"

#include "common/FileName.h"

#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane {

namespace {

// The first read of a file, or after a seek. A file smaller than that is read
// in one piece of its own size: the viewer opens the file anew for every user
// action, and a short file needs no large buffer each time.
constexpr qsizetype FirstChunk = qsizetype(64) * 1024;
// Reading on, each read doubles up to this: fewer, larger reads are measurably
// quicker through a long recording.
constexpr qsizetype LargestChunk = qsizetype(1024) * 1024;
// The least one read takes: the read that finds the end, and the reads of a
// file that grew after it was opened, need no more but take no tiny steps.
constexpr qsizetype SmallestChunk = 4096;

} // namespace

const char *FileLines::findLineEnd(const char *from, const char *to)
{
    const char *at = from;
#if defined(__SSE2__)
    // Both line-end bytes sought at once, sixteen bytes a step: as quick as
    // memchr for one, and a file with only CRs costs no more than one with LFs.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (to - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        if (found != 0)
            return at + __builtin_ctz(unsigned(found));
        at += 16;
    }
#endif
    for (; at < to; ++at)
        if (*at == '\n' || *at == '\r')
            return at;
    return to;
}

bool FileLines::namesNonRegularFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(FileName::encoded(path).constData(), &info) == 0 &&
           !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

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
    m_bytesRead = 0;
    if (m_noName) {
        fail(EINVAL);
        return false;
    }
    const QByteArray name = FileName::encoded(path);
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
    m_chunk = FirstChunk;
    m_atEnd = false;
    return true;
}

bool FileLines::open(QIODevice &device)
{
    close();
    m_error = 0;
    m_noName = false;
    m_notRegular = false;
    m_bytesRead = 0;
    if (!device.isReadable()) {
        m_deviceError = device.errorString();
        fail(EBADF);
        return false;
    }
    m_device = &device;
    m_size = device.isSequential() ? 0 : device.size();
    m_bufferOffset = device.isSequential() ? 0 : device.pos();
    m_chunk = FirstChunk;
    m_atEnd = false;
    return true;
}

void FileLines::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_device = nullptr;
    m_deviceError.clear();
    m_buffer.clear();
    m_longLine.clear();
    m_bufferOffset = 0;
    m_next = 0;
    m_lineLength = 0;
}

bool FileLines::seek(qint64 offset)
{
    if (!isOpen()) {
        fail(EBADF);
        return false;
    }
    if (offset < 0) {
        fail(EINVAL);
        return false;
    }
    if (m_device ? !m_device->seek(offset) : ::lseek(m_fd, offset, SEEK_SET) < 0) {
        if (m_device)
            m_deviceError = m_device->errorString();
        fail(m_device ? ESPIPE : errno);
        return false;
    }
    m_error = 0;
    m_buffer.resize(0);
    m_bufferOffset = offset;
    m_next = 0;
    m_chunk = FirstChunk;
    m_atEnd = false;
    return true;
}

bool FileLines::fill()
{
    if (m_atEnd)
        return false;
    // Keep the unread tail at the front, then append the next chunk.
    const qsizetype kept = m_buffer.size() - m_next;
    if (m_next > 0) {
        if (kept > 0)
            std::memmove(m_buffer.data(), m_buffer.constData() + m_next, size_t(kept));
        m_bufferOffset += m_next;
        m_next = 0;
    }
    const qsizetype chunk = chunkAt(m_bufferOffset + kept);
    m_buffer.resize(kept + chunk);
    const qint64 n = readInto(m_buffer.data() + kept, chunk);
    if (n < 0) {
        m_buffer.resize(kept);
        m_atEnd = true;
        return false;
    }
    m_buffer.resize(kept + n);
    m_bytesRead += n;
    m_chunk = qMin(m_chunk * 2, LargestChunk);
    if (n == 0)
        m_atEnd = true;
    return n > 0;
}

qint64 FileLines::readInto(char *to, qsizetype count)
{
    if (m_device) {
        for (;;) {
            const qint64 got = m_device->read(to, count);
            if (got < 0) {
                m_deviceError = m_device->errorString();
                fail(EIO);
            }
            // A device with nothing yet (a pipe, a process) is waited for.
            if (got != 0 || m_device->atEnd() || !m_device->waitForReadyRead(-1))
                return got;
        }
    }
    ssize_t n;
    do
        n = ::read(m_fd, to, size_t(count));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        fail(errno);
    return n;
}

qsizetype FileLines::chunkAt(qint64 offset) const
{
    if (m_device)
        return m_chunk;
    // A file being recorded grows while it is read: past the size it had when
    // opened, its size now tells what is left.
    qint64 size = m_size;
    struct stat info {};
    if (offset >= size && ::fstat(m_fd, &info) == 0)
        size = info.st_size;
    return qsizetype(qBound<qint64>(SmallestChunk, size - offset, m_chunk));
}

bool FileLines::readLine(QByteArrayView &line, qsizetype keep)
{
    line = {};
    m_lineLength = 0;
    if (!isOpen()) {
        fail(EBADF);
        return false;
    }
    if (m_error != 0)
        return false; // a read failed: what follows cannot be trusted
    const qsizetype limit = keep < 0 ? std::numeric_limits<qsizetype>::max() : keep;
    // Until the line outgrows `limit`, its bytes stay in the buffer from m_next
    // on and the view points there; a longer line's kept part is copied to
    // m_longLine and the rest of it only counted.
    bool copied = false;
    qint64 length = 0;
    auto takeInto = [&](qsizetype to) { // the bytes m_next .. to belong to a copied line
        const qsizetype count = to - m_next;
        if (m_longLine.size() < limit)
            m_longLine.append(m_buffer.constData() + m_next,
                              qMin<qsizetype>(count, limit - m_longLine.size()));
        length += count;
        m_next = to;
    };
    qint64 scanFrom = position(); // file offsets: a fill moves the buffer's bytes
    for (;;) {
        const char *base = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        const qsizetype scan = qsizetype(scanFrom - m_bufferOffset);
        const qsizetype at = findLineEnd(base + scan, base + size) - base;
        if (at < size) {
            if (base[at] == '\r' && at + 1 == size && !m_atEnd) {
                // A CR LF may be cut by the end of the buffer: read on to see.
                if (copied)
                    takeInto(at);
                scanFrom = m_bufferOffset + at;
                if (!fill() && m_error != 0)
                    return false;
                continue;
            }
            const bool crLf = base[at] == '\r' && at + 1 < size && base[at + 1] == '\n';
            if (copied) {
                takeInto(at);
                line = m_longLine;
            } else {
                length = at - m_next;
                line = QByteArrayView(base + m_next, qMin<qsizetype>(length, limit));
            }
            m_next = at + (crLf ? 2 : 1);
            m_lineLength = length;
            return true;
        }
        // No line end in the buffer: read on. A line that outgrew what is kept
        // of it moves its kept part out of the buffer, so that a line without
        // line ends costs no more memory than that part.
        if (!copied && size - m_next > limit) {
            m_longLine.clear();
            copied = true;
        }
        if (copied)
            takeInto(size);
        scanFrom = m_bufferOffset + size;
        if (!fill()) {
            if (m_error != 0)
                return false;
            // The end of the file: what is left is the last line, without a line end.
            if (!copied && m_next == m_buffer.size())
                return false;
            if (copied) {
                takeInto(m_buffer.size());
                line = m_longLine;
            } else {
                length = m_buffer.size() - m_next;
                line = QByteArrayView(m_buffer.constData() + m_next, qMin<qsizetype>(length, limit));
            }
            m_next = m_buffer.size();
            m_lineLength = length;
            return true;
        }
    }
}

bool FileLines::readLine(QByteArray &line, qsizetype keep)
{
    QByteArrayView view;
    if (!readLine(view, keep)) {
        line.clear();
        return false;
    }
    line = view.toByteArray();
    return true;
}

bool FileLines::readLine(QString &line, qsizetype keep)
{
    QByteArrayView view;
    if (!readLine(view, keep))
        return false;
    line = QString::fromLatin1(view);
    return true;
}

QString FileLines::errorString() const
{
    if (!m_deviceError.isEmpty())
        return m_deviceError;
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
