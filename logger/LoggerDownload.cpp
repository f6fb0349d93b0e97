/*
 * Runs ImageReceiver from a precise timer: each poll hands it every byte the port holds, whether
 * the port is still open, and the time. Once the receiver ends, polling stops, the port is let go
 * and finished carries the result. start() must come first; cancel() stops without any finished
 * signal.
 */
#include "logger/LoggerDownload.h"

#include "logger/LoggerHeader.h"

namespace quorvane {

LoggerDownload::LoggerDownload(DownloadTimings timings, QObject *parent) : QObject(parent), m_timings(timings)
{
    m_poll.setInterval(m_timings.pollMs);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &LoggerDownload::poll);
    m_steady.start();
}

qint64 LoggerDownload::nowMs() const
{
    // Tests' own clock when given, else the steady timer started in the constructor.
    return m_timings.clockMs ? m_timings.clockMs() : m_steady.elapsed();
}

void LoggerDownload::start(SerialComm &comm)
{
    m_comm = &comm;
    // A fresh receiver, so nothing from an earlier download carries over.
    m_receiver = ImageReceiver(m_timings, nowMs());
    if (!comm.isOpen()) {
        // Said at once: waiting on a closed port could only end in "No data received".
        QTimer::singleShot(0, this, [this] {
            // A cancel before this zero-delay call runs leaves m_comm null, and then no finished
            // is sent.
            if (!m_comm)
                return;
            m_poll.stop();
            m_comm = nullptr;
            Result result;
            result.outcome = Outcome::PortNotOpen;
            emit finished(result);
        });
        return;
    }
    m_poll.start();
}

void LoggerDownload::cancel()
{
    m_poll.stop();
    m_comm = nullptr;
}

void LoggerDownload::poll()
{
    if (!m_comm)
        return;
    // An empty read is still passed on, since the silence and start-wait time-outs are measured on
    // it.
    const QByteArray chunk = m_comm->takeAll();
    const bool open = m_comm->isOpen();
    if (m_receiver.take(chunk, open, nowMs())) {
        m_poll.stop();
        m_comm = nullptr;
        emit finished(m_receiver.result());
        return;
    }
    if (!chunk.isEmpty() && m_receiver.collecting() &&
        m_receiver.result().image.size() > LoggerLayout::FirstRecordOffset)
        emit recordsArrived(m_receiver.recordsSoFar());
}

} // namespace quorvane
