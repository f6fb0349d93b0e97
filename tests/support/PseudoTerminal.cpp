/*
 * Opens a pseudo-terminal pair in raw mode and keeps only the master descriptor. write() pushes
 * bytes into it until all are taken, and read() collects whatever the program on the slave has
 * sent. close() can be called more than once, and the destructor calls it.
 */
#include "support/PseudoTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace quorvane {

PseudoTerminal::PseudoTerminal()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    // cfmakeraw turns off echo, line editing and CR/LF translation, so frame bytes pass through
    // unchanged in both directions.
    cfmakeraw(&raw);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
        return;
    // The program opens the slave by its path; keeping no slave descriptor here
    // means closing the master leaves the device really gone.
    ::close(slave);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    m_master = master;
    m_slavePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried, while zero or any other error gives up.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray PseudoTerminal::read(int timeoutMs)
{
    QByteArray out;
    if (m_master < 0)
        return out;
    pollfd fd{m_master, POLLIN, 0};
    int wait = timeoutMs;
    while (::poll(&fd, 1, wait) > 0 && (fd.revents & POLLIN)) {
        char buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, n);
        // Only the first poll waits the full timeout; later ones use zero, so the loop ends as
        // soon as nothing more is queued.
        wait = 0;
    }
    return out;
}

void PseudoTerminal::close()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

} // namespace quorvane
