/*
 * Turns an input into lines by one of two paths. A descriptor is watched by a socket notifier and
 * read in chunks of up to 4096 bytes. A device without one is read whole on its readyRead and
 * readChannelFinished signals. Both paths feed take(), which keeps the bytes after the last
 * newline in m_partial and emits one lineRead per complete line. end() then sends any non-blank
 * remainder as a last line and emits ended() once.
 */
#include "common/InputLines.h"

#include <QFile>
#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <unistd.h>

namespace quorvane {

InputLines::InputLines(int fd, QObject *parent) : QObject(parent)
{
    watch(fd);
}

InputLines::InputLines(QIODevice &device, QObject *parent) : QObject(parent)
{
    // A QFile with an open handle (a terminal, a pipe) goes the descriptor path, so the device's
    // own signals are never connected.
    auto *file = qobject_cast<QFile *>(&device);
    if (file && file->handle() >= 0) {
        watch(file->handle());
        return;
    }
    m_device = &device;
    connect(m_device, &QIODevice::readyRead, this, &InputLines::readDevice);
    connect(m_device, &QIODevice::readChannelFinished, this, &InputLines::readDevice);
    // What the device holds already is read once the event loop runs.
    QMetaObject::invokeMethod(this, &InputLines::readDevice, Qt::QueuedConnection);
}

InputLines::~InputLines() = default;

void InputLines::watch(int fd)
{
    m_fd = fd;
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InputLines::readAvailable);
}

void InputLines::readAvailable()
{
    // After end(), a late notifier signal or a test's call reads nothing.
    if (m_ended || m_fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count > 0) {
            // Only one chunk is taken per call; the notifier signals again while more is waiting.
            take(QByteArray(buffer, qsizetype(count)));
            return;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // Nothing there yet on a descriptor that does not block: the notifier says when.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A count of 0 is the end of the input, and any error other than EINTR or EAGAIN ends it
        // too.
        end();
        return;
    }
}

void InputLines::readDevice()
{
    if (m_ended)
        return;
    take(m_device->readAll());
    // A file device ends at its end, and a sequential one ends once it is closed or no longer
    // readable.
    if (!m_device->isOpen() || (!m_device->isSequential() && m_device->atEnd()) ||
        (m_device->isSequential() && !m_device->isReadable()))
        end();
}

void InputLines::take(const QByteArray &bytes)
{
    m_partial += bytes;
    qsizetype end;
    while (!m_ended && (end = m_partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_partial.left(end));
        m_partial.remove(0, end + 1);
        emit lineRead(line);
    }
}

void InputLines::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    // A remainder of only blanks (say "  ") is dropped, while "abc" without a newline is sent as
    // the line "abc".
    if (!m_partial.trimmed().isEmpty())
        emit lineRead(QString::fromLocal8Bit(std::exchange(m_partial, QByteArray())));
    m_partial.clear();
    emit ended();
}

} // namespace quorvane
