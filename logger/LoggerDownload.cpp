#include "logger/LoggerDownload.h"

#include "logger/LoggerHeader.h"

namespace quorvane {

LoggerDownload::LoggerDownload(DownloadTimings timings, QObject *parent) : QObject(parent), m_timings(timings)
{
    m_poll.setInterval(m_timings.pollMs);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &LoggerDownload::poll);
}

void LoggerDownload::start(SerialComm &comm)
{
    m_result = Result();
    m_collecting = false;
    m_lastChunkEmpty = true;
    m_comm = &comm;
    if (!comm.isOpen()) {
        // Said at once: waiting on a closed port could only end in "No data received".
        QTimer::singleShot(0, this, [this] {
            if (m_comm)
                finish(Outcome::PortNotOpen);
        });
        return;
    }
    m_since.start();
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
    const QByteArray chunk = m_comm->takeAll();
    m_result.arrived += chunk;

    if (!m_comm->isOpen()) {
        // Nothing more can come; waiting out the silence would pass a cut image
        // off as a whole one, or a pulled cable as a key never pressed.
        if (m_collecting)
            m_result.image += chunk;
        else if (!chunk.isEmpty() && chunk.front() == LoggerLayout::LeadingByte)
            m_result.image = chunk;
        finish(Outcome::PortLost);
        return;
    }

    if (!m_collecting) {
        m_lastChunkEmpty = chunk.isEmpty();
        if (!chunk.isEmpty() && chunk.front() == LoggerLayout::LeadingByte) {
            m_collecting = true;
            m_result.image = chunk;
            m_since.start();
        } else if (m_since.elapsed() >= m_timings.startWaitMs) {
            finish(m_lastChunkEmpty ? Outcome::NoData : Outcome::IncorrectLeadingByte);
            return;
        } else {
            return;
        }
    } else if (!chunk.isEmpty()) {
        m_result.image += chunk;
        m_since.start();
    } else {
        if (m_since.elapsed() >= m_timings.silenceMs)
            finish(m_result.image.size() < LoggerLayout::HeaderBytes ? Outcome::TooShort : Outcome::Received);
        return;
    }

    if (m_result.image.size() > m_timings.maxBytes) {
        finish(Outcome::TooMuchData);
        return;
    }
    if (m_result.image.size() > LoggerLayout::FirstRecordOffset)
        emit recordsArrived(LoggerLayout::recordCount(m_result.image.size()));
}

void LoggerDownload::finish(Outcome outcome)
{
    m_poll.stop();
    m_comm = nullptr;
    m_result.outcome = outcome;
    const bool hasRecords =
        outcome == Outcome::Received ||
        (outcome == Outcome::PortLost && m_result.image.size() >= LoggerLayout::HeaderBytes);
    m_result.records = hasRecords ? LoggerLayout::recordCount(m_result.image.size()) : 0;
    emit finished(m_result);
}

} // namespace quorvane
