#include "traverse/LiveTake.h"

#include "session/LiveSession.h"

namespace quorvane {

LiveTake::LiveTake(LiveSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    m_dwell.setSingleShot(true);
    connect(&m_dwell, &QTimer::timeout, this, &LiveTake::dwellElapsed);
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, [this] { emit progressed(progress(), m_take.samples()); });

    // After every decoded frame the reading holds its unit and value.
    connect(&m_session.readout(), &Readout::temperatureDecoded, this, [this](const QString &temperature) {
        if (!m_take.running())
            return;
        const MeterReading &reading = m_session.reading();
        ended(m_take.addReading(reading.UnitText, reading.ValueText, temperature));
        if (m_take.running())
            emit progressed(progress(), m_take.samples());
    });
    // A silent meter shows only in the value box.
    connect(&m_session.readout(), &Readout::valueChanged, this,
            [this](const QString &value) { ended(m_take.valueShown(value)); });
}

QString LiveTake::start(int dwellMs)
{
    using B = ReadoutBoxes;
    const QString unit = m_session.boxes().text(B::Unit);
    QString refusal = PointTake::refusal(unit, m_session.boxes().text(B::Value));
    if (!refusal.isEmpty())
        return refusal;
    m_dwellMs = std::max(0, dwellMs);
    m_take.begin(unit);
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
