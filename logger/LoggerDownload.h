#pragma once
// Receives the meter's datalogger image on the event loop: polls the port,
// waits for a chunk that begins with CR (dropping what comes before it), then
// collects until the line has been silent for a while. Never blocks and never
// runs the event loop itself; the result arrives through finished().
// The caller owns the port for the whole reception (polling of the live loop stopped).

#include "meter/SerialComm.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quorvane {

struct DownloadTimings {
    int pollMs = 20;
    int startWaitMs = 10000; // for the chunk that begins the image
    int silenceMs = 2000;    // that ends it
    // More than this means the meter is not sending an image but live readings.
    qsizetype maxBytes = 1 + 65536;
};

class LoggerDownload : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Received,             // an image of at least a header
        PortNotOpen,          // nothing was tried
        NoData,               // nothing in the wait, or the last read found nothing
        IncorrectLeadingByte, // only bytes that do not begin an image, the last read too
        TooShort,             // an image began but ended before its header was complete
        TooMuchData,          // more than any image: the meter's live output is on
        PortLost,             // the port went away (adapter pulled); `image` and `records` hold
                              // what had arrived, which may be a whole header or nothing
    };

    struct Result {
        Outcome outcome = Outcome::NoData;
        QByteArray image;   // from the leading CR on
        QByteArray arrived; // every byte taken from the port, dropped ones included
        int records = 0;    // complete records in the image (Received, PortLost)
    };

    explicit LoggerDownload(DownloadTimings timings = {}, QObject *parent = nullptr);

    // Starts listening on `comm`, which must stay alive until finished() or cancel().
    // A port that is not open finishes at once with PortNotOpen.
    void start(SerialComm &comm);
    // Stops without a result (no finished()).
    void cancel();
    bool isRunning() const { return m_comm != nullptr; }

    const DownloadTimings &timings() const { return m_timings; }

signals:
    // After each chunk once the header is complete: the records so far.
    void recordsArrived(int records);
    void finished(const quorvane::LoggerDownload::Result &result);

private:
    void poll();
    void finish(Outcome outcome);

    DownloadTimings m_timings;
    QTimer m_poll;
    QElapsedTimer m_since; // start of the wait, then the last chunk
    SerialComm *m_comm = nullptr;
    bool m_collecting = false;
    bool m_lastChunkEmpty = true;
    Result m_result;
};

} // namespace quorvane
