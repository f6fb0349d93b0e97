/*
 * Reads a descriptor whenever its notifier reports it readable and emits one signal per
 * newline-terminated line; bytes after the last newline wait in m_partial until more arrive or the
 * input ends.
 */
#include "sim/ConsoleInput.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <unistd.h>

namespace quorvane::sim {

ConsoleInput::ConsoleInput(int fd, QObject *parent) : QObject(parent), m_fd(fd)
{
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleInput::readAvailable);
}

void ConsoleInput::readAvailable()
{
    char buffer[4096];
    const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // At end of file or on a hard error the notifier is switched off so it stops firing, and a
    // last unterminated line is still emitted before ended().
    if (count <= 0) {
        m_notifier->setEnabled(false);
        if (!m_partial.isEmpty())
            emit lineRead(QString::fromLocal8Bit(std::exchange(m_partial, QByteArray())));
        emit ended();
        return;
    }
    m_partial.append(buffer, qsizetype(count));
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        emit lineRead(QString::fromLocal8Bit(line));
    }
}

} // namespace quorvane::sim
