#include "sim/MeterLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace quorvane::sim {

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

void closeOnExec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Whether a process other than this one has the device open, as far as /proc
// lets us see (processes of other users are not visible and count as not holding it).
bool openElsewhere(dev_t device)
{
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return true; // cannot tell: leave the lock alone
    const pid_t self = ::getpid();
    bool found = false;
    while (!found) {
        const dirent *process = ::readdir(processes);
        if (!process)
            break;
        char *end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        const QByteArray fdFolder = QByteArray("/proc/") + process->d_name + "/fd";
        DIR *fds = ::opendir(fdFolder.constData());
        if (!fds)
            continue;
        while (const dirent *fd = ::readdir(fds)) {
            struct stat target {};
            const QByteArray path = fdFolder + '/' + fd->d_name;
            if (fd->d_name[0] != '.' && ::stat(path.constData(), &target) == 0 && S_ISCHR(target.st_mode) &&
                target.st_rdev == device) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return found;
}

} // namespace

MeterLine::MeterLine(QObject *parent) : QObject(parent)
{
}

MeterLine::~MeterLine()
{
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool MeterLine::open(QString *error)
{
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
        *error = systemError("openpty");
        return false;
    }
    closeOnExec(m_master);
    closeOnExec(m_slave);

    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        *error = systemError("ptsname");
        return false;
    }
    m_path = QString::fromLocal8Bit(name);

    // Raw from the start: a CR must stay a CR, nothing is echoed back and no
    // line editing holds bytes back, even before the program sets its own mode.
    termios mode{};
    if (::tcgetattr(m_slave, &mode) == 0) {
        ::cfmakeraw(&mode);
        ::cfsetspeed(&mode, B9600);
        mode.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(m_slave, TCSANOW, &mode);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    m_readNotifier = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &MeterLine::readProgram);
    m_writeNotifier = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &MeterLine::flush);

    connect(&m_lockCheck, &QTimer::timeout, this, &MeterLine::liftStaleLock);
    m_lockCheck.start(LockCheckMs);
    return true;
}

bool MeterLine::sendFrame(const QByteArray &frame)
{
    if (!m_queue.isEmpty())
        return false;
    return send(frame);
}

bool MeterLine::send(const QByteArray &bytes)
{
    if (m_master < 0 || m_queue.size() + bytes.size() > QueueLimit)
        return false;
    m_queue.append(bytes);
    flush();
    return true;
}

void MeterLine::flush()
{
    while (!m_queue.isEmpty()) {
        const ssize_t written = ::write(m_master, m_queue.constData(), size_t(m_queue.size()));
        if (written > 0) {
            m_queue.remove(0, qsizetype(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The line is gone; what waits for it cannot be delivered.
            m_queue.clear();
            break;
        }
        // Full: go on when the reader has made room.
        m_writeNotifier->setEnabled(true);
        return;
    }
    m_writeNotifier->setEnabled(false);
    emit drained();
}

void MeterLine::liftStaleLock()
{
#if defined(TIOCGEXCL) && defined(TIOCNXCL)
    // Serial port libraries lock the device for exclusive use while they hold it
    // and unlock it when they close it. A process that dies instead leaves the
    // lock behind, and since this line keeps the device alive, every later open
    // would fail as "busy".
    int exclusive = 0;
    if (::ioctl(m_slave, TIOCGEXCL, &exclusive) != 0 || !exclusive) {
        m_holderNoted = false;
        return;
    }
    struct stat device {};
    if (::fstat(m_slave, &device) != 0)
        return;
    if (openElsewhere(device.st_rdev)) {
        // Said once a holding: the console shows that a program has the line.
        if (!std::exchange(m_holderNoted, true))
            emit note(
                QStringLiteral("line: a program holds %1 for its own use; the lock stays while it is open")
                    .arg(m_path));
        return;
    }
    m_holderNoted = false;
    if (::ioctl(m_slave, TIOCNXCL) == 0)
        emit note(QStringLiteral("line: lifted the exclusive lock a program left on %1 when it ended "
                                 "without closing it")
                      .arg(m_path));
#endif
}

void MeterLine::readProgram()
{
    char buffer[512];
    QByteArray bytes;
    for (;;) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, qsizetype(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            m_readNotifier->setEnabled(false); // no reader can exist any more; do not spin on the error
        break;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

} // namespace quorvane::sim
