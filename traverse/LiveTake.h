#pragma once
// A point take on the live session: listens to its readings for the dwell time
// and reports the point's record or why nothing was taken. It only listens: the
// recording, the displays and the readout go on as before.

#include "traverse/PointTake.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quorvane {

class LiveSession;

class LiveTake : public QObject {
    Q_OBJECT
public:
    static constexpr int ProgressIntervalMs = 100;

    explicit LiveTake(LiveSession &session, QObject *parent = nullptr);

    // Starts a take of `dwellMs`; gives the reason when the meter's reading
    // does not allow one (silent, on HOLD, a flow unit), and then nothing starts.
    QString start(int dwellMs);
    bool running() const { return m_take.running(); }
    void cancel();
    int samples() const { return m_take.samples(); }
    // Share of the dwell gone by, 0 to 1.
    double progress() const;

    // The dwell is over (the timer's handler; a test calls it to end the dwell now).
    void dwellElapsed();

signals:
    void progressed(double share, int samples);
    void taken(const quorvane::PointRecord &record);
    void failed(const QString &message);

private:
    void ended(const std::optional<QString> &message);

    LiveSession &m_session;
    PointTake m_take;
    QTimer m_dwell;
    QTimer m_progress;
    QElapsedTimer m_elapsed;
    int m_dwellMs = 0;
};

} // namespace quorvane
