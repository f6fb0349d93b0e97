#pragma once
// Receives the meter's datalogger image on the event loop: polls the port and
// hands every read to an ImageReceiver, which decides where the image begins,
// when it has ended and whether live readings arrive instead. Never blocks and
// never runs the event loop itself; the result arrives through finished().
// The caller owns the port for the whole reception (polling of the live loop stopped).

#include "logger/ImageReceiver.h"
#include "meter/SerialComm.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quorvane {

class LoggerDownload : public QObject {
    Q_OBJECT
public:
    using Outcome = DownloadOutcome;
    using Result = DownloadResult;

    explicit LoggerDownload(DownloadTimings timings = {}, QObject *parent = nullptr);

    // Starts listening on `comm`, which must stay alive until finished() or cancel().
    // A port that is not open finishes at once with PortNotOpen.
    void start(SerialComm &comm);
    // Stops without a result (no finished()).
    void cancel();
    bool isRunning() const { return m_comm != nullptr; }

    const DownloadTimings &timings() const { return m_timings; }

signals:
    // After each chunk once the image has begun and its header is complete: the records so far.
    void recordsArrived(int records);
    void finished(const quorvane::LoggerDownload::Result &result);

private:
    void poll();
    qint64 nowMs() const;

    DownloadTimings m_timings;
    QTimer m_poll;
    QElapsedTimer m_steady;
    SerialComm *m_comm = nullptr;
    ImageReceiver m_receiver;
};

} // namespace quorvane
