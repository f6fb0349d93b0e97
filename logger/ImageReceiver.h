#pragma once
// The datalogger download's decisions, made from the bytes as they arrive and
// the time they arrive at: where the image begins, when it has ended, and
// whether the meter is sending its live readings instead. Plain logic on a
// clock the caller reads, so the window and the command line (through
// LoggerDownload) and the tests all run the same rules.
//
// A live frame is CR and 14 data bytes the meter can send (isMeterFrame),
// followed by the next frame's CR. An image begins with CR too, but its 768-byte
// header does not continue as frames do, so a run of LiveFrames frames is taken
// for the meter's live output and the download refused at once, and fewer
// frames before an image are stray ones: they are cut off and the image alone
// is kept. Frames alone that fall silent are dropped and the wait goes on.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace quorvane {

struct DownloadTimings {
    int pollMs = 20;
    int startWaitMs = 10000; // for the chunk that begins the image
    int silenceMs = 2000;    // that ends it
    // More than this means the meter is not sending an image.
    qsizetype maxBytes = 1 + 65536;
    // The steady clock, in milliseconds, the time-outs are measured on; empty:
    // the system's. Tests pass one they move on themselves.
    std::function<qint64()> clockMs;
};

enum class DownloadOutcome {
    Received,             // an image of at least a header
    PortNotOpen,          // nothing was tried
    NoData,               // nothing in the wait, or the last read found nothing
    IncorrectLeadingByte, // only bytes that do not begin an image, the last read too
    TooShort,             // an image began but ended before its header was complete
    TooMuchData,          // more than any image, and not the meter's live frames
    LiveReadings,         // the meter's live frames: its RS-232 output is on
    PortLost,             // the port went away (adapter pulled); `image` and `records` hold
                          // what had arrived, which may be a whole header or nothing
};

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::NoData;
    QByteArray image;   // from the leading CR on, stray frames before it cut off
    QByteArray arrived; // every byte taken from the port, dropped ones included
    int records = 0;    // complete records in the image (Received, PortLost)
    int liveFrames = 0; // live frames seen and set aside
};

// What the window and the command line both say for DownloadOutcome::LiveReadings.
QString liveReadingsMessage();

// How `bytes`, which begin with the CR where an image may begin, read as live
// frames. A frame counts once the next CR follows it, so what follows the
// frames always begins with CR.
struct LeadingFrames {
    int frames = 0;             // whole frames, each followed by a CR
    bool trailingFrame = false; // one more whole frame ends the bytes, nothing after it yet
    bool imageFound = false;    // a CR that begins no frame: the image begins at restAt
    qsizetype restAt = 0;       // what follows the counted frames
};
LeadingFrames leadingFrames(QByteArrayView bytes);

class ImageReceiver {
public:
    // Frames in a row (or in all) that make the meter's live output.
    static constexpr int LiveFrames = 3;

    explicit ImageReceiver(DownloadTimings timings = {}, qint64 startMs = 0);

    // One read of the port at `nowMs`: what it gave (maybe nothing) and whether
    // the port is still open afterwards. True once the download has ended; then
    // result() holds the outcome and further reads change nothing.
    bool take(QByteArrayView chunk, bool portOpen, qint64 nowMs);

    bool isFinished() const { return m_phase == Phase::Finished; }
    // The image has begun: the record count grows from here on.
    bool collecting() const { return m_phase == Phase::Collecting; }
    int recordsSoFar() const;
    const DownloadResult &result() const { return m_result; }

private:
    enum class Phase {
        Waiting,    // for a chunk that begins with CR
        Leading,    // CR-begun bytes that may still be stray frames: m_leading
        Collecting, // the image's start is known: m_result.image
        Finished,
    };

    void examineLeading(bool silent, bool portOpen);
    bool finish(DownloadOutcome outcome);

    DownloadTimings m_timings;
    Phase m_phase = Phase::Waiting;
    qint64 m_startMs = 0;
    qint64 m_lastDataMs = 0;
    bool m_lastChunkEmpty = true;
    QByteArray m_leading;
    DownloadResult m_result;
};

} // namespace quorvane
