/*
 * Wraps a PointTake around the live session. The constructor feeds each session reading into the
 * take, and start() checks the standing reading, then arms a single-shot dwell timer and a
 * repeating progress timer. The take ends when a reading interrupts it (failed), when the dwell
 * elapses (taken or failed), or on cancel(); each of these stops both timers.
 */
#include "traverse/LiveTake.h"

#include "session/LiveSession.h"

namespace quorvane {

LiveTake::LiveTake(LiveSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    m_dwell.setSingleShot(true);
    connect(&m_dwell, &QTimer::timeout, this, &LiveTake::dwellElapsed);
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, [this] { emit progressed(progress(), m_take.samples()); });

    // Every frame's reading, and the silent meter's at each tick.
    connect(&m_session, &LiveSession::readingChanged, this, [this](const Reading &reading) {
        if (!m_take.running())
            return;
        ended(m_take.addReading(reading));
        if (m_take.running())
            emit progressed(progress(), m_take.samples());
    });
}

QString LiveTake::start(int dwellMs)
{
    QString refusal = PointTake::refusal(m_session.current());
    if (!refusal.isEmpty())
        return refusal;
    // A negative dwell becomes 0, and the single-shot timer then fires as soon as control returns
    // to the event loop.
    m_dwellMs = std::max(0, dwellMs);
    m_take.begin(m_session.current());
    m_elapsed.start();
    m_dwell.start(m_dwellMs);
    m_progress.start();
    emit progressed(0, 0);
    return QString();
}

void LiveTake::cancel()
{
    m_take.abandon();
    m_dwell.stop();
    m_progress.stop();
}

double LiveTake::progress() const
{
    // Not running reads as done (1.0), even before any start; a zero dwell while running stays at
    // 0. For example, 1250 ms gone of 5000 gives 0.25, and 6000 ms is capped at 1.
    if (!m_take.running() || m_dwellMs <= 0)
        return m_take.running() ? 0.0 : 1.0;
    return std::min(1.0, double(m_elapsed.elapsed()) / m_dwellMs);
}

void LiveTake::ended(const std::optional<QString> &message)
{
    if (!message)
        return;
    m_dwell.stop();
    m_progress.stop();
    emit failed(*message);
}

void LiveTake::dwellElapsed()
{
    if (!m_take.running())
        return;
    m_dwell.stop();
    m_progress.stop();
    const PointTake::Finished finished = m_take.finish(QDateTime::currentDateTime());
    if (finished.record) {
        emit progressed(1.0, finished.record->samples);
        emit taken(*finished.record);
    } else {
        emit failed(finished.error);
    }
}

} // namespace quorvane
