#include "recording/FileAppender.h"

#include "common/FileName.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

AppendResult failure(int error)
{
    return {false, qt_error_string(error)};
}

// Opens for appending, creating the file when missing; -1 with errno set on failure.
// Read access is asked for too, to look at the end of the file, but is not needed.
int openForAppend(const QByteArray &path, bool *created)
{
    struct stat before {};
    *created = ::stat(path.constData(), &before) != 0 && errno == ENOENT;
    int fd;
    do
        fd = ::open(path.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        do
            fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
    }
    return fd;
}

// A new file's name must reach the disk too, or a power cut could lose the file
// with all its lines.
void syncFolderOf(const QByteArray &path)
{
    const QByteArray folder = FileName::encoded(QFileInfo(FileName::decoded(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// What must go before the line so that it starts a fresh line.
QByteArray lineStartFix(int fd, off_t size)
{
    if (size <= 0)
        return {};
    char last = 0;
    ssize_t n;
    do
        n = ::pread(fd, &last, 1, size - 1);
    while (n < 0 && errno == EINTR);
    if (n != 1 || last == '\n')
        return {}; // not readable (opened write-only): nothing to go by
    if (last == '\r')
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

} // namespace

AppendResult FileAppender::appendLine(const QString &path, const QByteArray &line)
{
    const QByteArray name = FileName::encoded(path);
    bool created = false;
    const int fd = openForAppend(name, &created);
    if (fd < 0)
        return failure(errno);

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    const bool regular = S_ISREG(st.st_mode);
    const QByteArray bytes = (regular ? lineStartFix(fd, st.st_size) : QByteArray()) + line;

    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            if (regular && written > 0) {
                // Take back what did get written, so no partial line stays behind.
                // Should that fail too, the next line still starts on a fresh line.
                const int undone = ::ftruncate(fd, st.st_size);
                Q_UNUSED(undone);
            }
            ::close(fd);
            return failure(error);
        }
        written += n;
    }

    // Only a file on a disk can be synced; a device or a pipe has nothing to flush.
    if (regular && ::fdatasync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    if (::close(fd) != 0 && errno != EINTR)
        return failure(errno);
    if (created)
        syncFolderOf(name);
    return {};
}

AppendResult FileAppender::prepare(const QString &path)
{
    const QByteArray name = FileName::encoded(path);
    bool created = false;
    const int fd = openForAppend(name, &created);
    if (fd < 0)
        return failure(errno);
    if (::close(fd) != 0 && errno != EINTR)
        return failure(errno);
    if (created)
        syncFolderOf(name);
    return {};
}

} // namespace quorvane
