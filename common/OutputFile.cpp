/*
 * Writes a command's output file along one of two paths chosen in open(). An existing target that
 * is not a regular file is opened or connected and written where it is. A regular or new target
 * gets a mkostemp file, .<name>.XXXXXX, in the same directory, with the old file's permissions or
 * the umask's. Writes go through the unbuffered Descriptor device, which loops over short writes
 * and keeps the errno. finish() syncs and closes, commit() renames the temporary over the target,
 * and cancel(), which the destructor also runs, closes and unlinks whatever temporary remains. The
 * expected order is open, write, then commit, or cancel at any point.
 */
#include "common/OutputFile.h"

#include "common/FileName.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvane {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The path a chain of symbolic links ends at, whether that exists or not.
QString followLinks(const QString &path)
{
    QString current = path;
    // 40 hops bound a chain of links; past that the last path reached is returned.
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray encoded = FileName::encoded(current);
        char target[4096];
        const ssize_t length = ::readlink(encoded.constData(), target, sizeof target - 1);
        // A name that is no link, or does not exist, fails readlink and ends the chain there.
        if (length < 0)
            return current;
        const QString next = FileName::decoded(QByteArray(target, length));
        // A relative target counts from the link's own directory: a link /a/b to c gives /a/c.
        current = QDir::isAbsolutePath(next) ? next : QFileInfo(current).dir().filePath(next);
    }
    return current; // a loop: opening it says so
}

// The path with every link and dot resolved, from the name's own bytes
// (QFileInfo would lose a byte that is not UTF-8); empty when it does not exist.
QString canonicalPath(const QString &path)
{
    // With a null buffer realpath allocates the result, which is released with free once decoded.
    char *resolved = ::realpath(FileName::encoded(path).constData(), nullptr);
    if (!resolved)
        return {};
    QString text = FileName::decoded(QByteArrayView(resolved));
    std::free(resolved);
    return text;
}

bool statOf(const QString &path, struct stat &st)
{
    return ::stat(FileName::encoded(path).constData(), &st) == 0;
}

int connectSocket(const QString &path)
{
    const QByteArray encoded = FileName::encoded(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero (the address starts zeroed), so a name of its
    // full size or longer fails with ENAMETOOLONG.
    if (size_t(encoded.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // close may change errno, so the connect error is saved and put back for the caller's
        // message.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

qint64 OutputFile::Descriptor::writeData(const char *data, qint64 size)
{
    // Short writes are continued and EINTR retried. A write of 0 bytes counts as EIO, so the loop
    // cannot spin on it.
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            setErrorString(QString::fromLocal8Bit(std::strerror(error)));
            return -1;
        }
        done += n;
    }
    return done;
}

OutputFile::OutputFile(const QString &path) : m_path(path)
{
}

OutputFile::~OutputFile()
{
    cancel();
}

bool OutputFile::sameFile(const QString &path, const QString &other)
{
    struct stat a {
    }, b{};
    return statOf(path, a) && statOf(other, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool OutputFile::isOpenOn(const QString &path, int descriptor)
{
    struct stat a {
    }, b{};
    // Only a regular file open on the descriptor matches; a pipe or terminal never does.
    return statOf(path, a) && ::fstat(descriptor, &b) == 0 && S_ISREG(b.st_mode) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

QString OutputFile::shown(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        const char16_t u = c.unicode();
        // Control characters are checked before rawByte. The raw-byte characters U+DC80 to U+DCFF
        // lie outside those ranges, and U+0080 to U+009F are the C1 controls.
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == 0x1b)
            out += QStringLiteral("\\e");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (const int raw = FileName::rawByte(path, i); raw >= 0)
            out += QStringLiteral("\\x%1").arg(raw, 2, 16, QLatin1Char('0')); // a byte that is no UTF-8
        else
            out += c;
    }
    return out;
}

bool OutputFile::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool OutputFile::open()
{
    // A previous failure's message is cleared, so errorString reflects this attempt.
    m_error.clear();
    struct stat st {};
    const bool exists = statOf(m_path, st);
    if (exists && S_ISDIR(st.st_mode))
        return fail(systemReason(EISDIR));
    // A name that does not exist yet is not in place; it goes through the temporary file.
    m_inPlace = exists && !S_ISREG(st.st_mode);
    // A device or a pipe is opened by the name given (/dev/stdout on a pipe has
    // no other); a file is replaced where its links end.
    m_target = m_inPlace ? m_path : exists ? canonicalPath(m_path) : followLinks(m_path);
    if (m_inPlace) {
        // A device, a named pipe or a socket: written into, as a shell's
        // redirection does; it is never replaced by a file.
        m_descriptor = S_ISSOCK(st.st_mode)
                           ? connectSocket(m_target)
                           : ::open(FileName::encoded(m_target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } else {
        const QFileInfo info(m_target);
        QByteArray temporary =
            FileName::encoded(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
        // mkostemp overwrites XXXXXX inside the buffer, so afterwards the buffer holds the
        // temporary's real name.
        m_descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (m_descriptor >= 0) {
            m_temporary = FileName::decoded(temporary);
            // The permissions of the file it replaces, or those of a new file.
            mode_t mode = 0;
            if (exists) {
                mode = st.st_mode & 07777;
            } else {
                // The umask can only be read by setting it, so the old mask is put back at once.
                // With umask 022, a new file gets 0644.
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            ::fchmod(m_descriptor, mode);
        }
    }
    // errno here comes from whichever of open, connect or mkostemp failed.
    if (m_descriptor < 0)
        return fail(systemReason(errno));
    m_device.fd = m_descriptor;
    m_device.error = 0;
    // Unbuffered, each write reaches writeData at once, so a failure shows at the write that
    // caused it.
    m_device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_finished = false;
    return true;
}

bool OutputFile::write(QByteArrayView bytes)
{
    if (!m_device.isOpen())
        return fail(m_error.isEmpty() ? QStringLiteral("the file is not open") : m_error);
    if (m_device.write(bytes.data(), bytes.size()) != bytes.size())
        return fail(m_device.errorString());
    return true;
}

bool OutputFile::finish()
{
    // A second call returns true, so commit() after finish() does not close twice.
    if (m_finished)
        return true;
    if (m_descriptor < 0)
        return fail(m_error.isEmpty() ? QStringLiteral("the file is not open") : m_error);
    // A write that failed earlier is reported here even when its result went unchecked.
    if (m_device.error != 0)
        return fail(systemReason(m_device.error));
    m_device.close();
    // A disk that fills while the system writes its cache says so here.
    if (!m_inPlace && ::fsync(m_descriptor) != 0)
        return fail(systemReason(errno));
    const int closed = ::close(m_descriptor);
    // The descriptor is marked closed before the result is checked, so cancel() never closes it
    // again.
    m_descriptor = -1;
    if (closed != 0)
        return fail(systemReason(errno));
    m_finished = true;
    return true;
}

bool OutputFile::commit()
{
    if (!finish())
        return false;
    if (m_inPlace || m_temporary.isEmpty())
        return true;
    // The temporary lies in the target's directory, on the same file system, so rename replaces
    // the target in one step.
    if (::rename(FileName::encoded(m_temporary).constData(), FileName::encoded(m_target).constData()) != 0)
        return fail(systemReason(errno));
    // Cleared so that cancel() in the destructor does not unlink by the old name.
    m_temporary.clear();
    return true;
}

void OutputFile::cancel()
{
    // Callable at any stage; each step checks what is still open.
    if (m_device.isOpen())
        m_device.close();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(FileName::encoded(m_temporary).constData());
        m_temporary.clear();
    }
}

QString OutputFile::errorString() const
{
    // The object's own failure message comes first, then the errno of a failed device write.
    if (!m_error.isEmpty())
        return m_error;
    if (m_device.error != 0)
        return systemReason(m_device.error);
    return QStringLiteral("no error");
}

} // namespace quorvane
