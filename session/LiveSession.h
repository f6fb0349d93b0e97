#pragma once
// The program's live loop, written once for the window and the command-line
// recorder: the meter's port, the reception tick (every 220 ms: frames in,
// recording lines out) and the sample tick (just after each whole second), the
// boxes, the readout and the recording. Whatever shows the reading subscribes to
// the readout's signals, and to the session's for the link and the recording;
// nothing here knows a window.

#include "meter/FrameReception.h"
#include "meter/SerialComm.h"
#include "readout/Globals.h"
#include "readout/Readout.h"
#include "readout/ReadoutBoxes.h"
#include "recording/RecordingSession.h"
#include "session/LinkControl.h"

#include <QObject>
#include <QTimer>

namespace quorvane {

class Clock;

class LiveSession : public QObject, public LinkControl {
    Q_OBJECT
public:
    // How the strip chart draws its samples.
    enum class GraphMode { Dot, Bar };
    Q_ENUM(GraphMode)

    static constexpr int ReceptionIntervalMs = 220;
    // The first sample tick waits for a reading (or "NO COM") to stand.
    static constexpr int FirstSampleDelayMs = 2000;

    struct SavedPort {
        enum class Outcome { NoneSaved, Opened, NotAvailable };
        Outcome outcome = Outcome::NoneSaved;
        QString digit;       // the saved number as the file holds it
        PortOpenResult open; // why it could not be opened
    };

    // `workFolder` holds "commport.dat"; an empty one keeps no port choice.
    LiveSession(Globals &globals, SerialComm &comm, const Clock &clock, QString workFolder,
                QObject *parent = nullptr);

    Globals &globals() { return m_globals; }
    const MeterReading &reading() const { return m_globals.reading; }
    // The reading the boxes show: what displays, recording and tools follow.
    const Reading &current() const { return m_boxes.reading(); }
    ReadoutBoxes &boxes() { return m_boxes; }
    const ReadoutBoxes &boxes() const { return m_boxes; }
    Readout &readout() { return m_readout; }
    const Readout &readout() const { return m_readout; }
    const RecordingSession &recording() const { return m_recording; }
    SerialComm &comm() { return m_comm; }

    // LinkControl. While a recording runs, stopping polling leaves both ticks
    // running: a recording must never silently miss its samples.
    void SetPolling(int flag) override;
    void SetLinkPolling(int flag) override;
    SerialComm &takePort() override;
    void givePortBack() override;
    // The program ends: both ticks stop, whatever runs, and the port is closed.
    void shutDown();
    // Both ticks are running.
    bool isPolling() const { return m_receptionTimer.isActive() && m_sampleTimer.isActive(); }
    bool portTaken() const { return m_portTaken; }
    int sampleTickInterval() const { return m_sampleTimer.interval(); }

    // Opens the port saved in "commport.dat" and starts polling (start-up).
    SavedPort openSavedPort();
    // Opens port `number` (1-7), saves the choice and starts polling. On failure
    // the port open before is opened again.
    PortOpenResult choosePort(int number);
    int portNumber() const { return m_comm.portNumber(); }

    GraphMode graphMode() const { return m_graphMode; }
    void setGraphMode(GraphMode mode);

    // Recording. Naming checks that the file can be created and appended to.
    AppendResult nameRecording(const QString &file);
    void clearRecordingName();
    void startRecording();
    void stopRecording();

    // One reception tick and one sample tick, as the timers run them.
    void receptionTick();
    void sampleTick();

signals:
    // What the displays follow (the value, the samples) comes from readout().

    // After each decoded frame, and at each silent tick while the meter is silent.
    void readingChanged(const quorvane::Reading &reading);

    // The meter fell silent ("NO COM") and came back.
    void linkLost();
    void linkBack();
    // Each reopen of a silent port; a failure is retried at the next one.
    void linkReopened(const quorvane::PortOpenResult &result);

    // The recording's state changed (named, started, ended).
    void recordingChanged();
    // One line was appended; its sample time.
    void lineRecorded(const QString &time);
    // A line could not be written: the recording has ended. `fileGone`: the
    // file itself went away (deleted, or its folder removed) with its lines.
    void recordingFailed(const QString &file, const QString &reason, bool fileGone);

    void graphModeChanged(quorvane::LiveSession::GraphMode mode);

private:
    void updateTimers();
    void watchLink(const Reading &reading);

    Globals &m_globals;
    SerialComm &m_comm;
    QString m_workFolder;
    ReadoutBoxes m_boxes;
    Readout m_readout;
    FrameReception m_reception;
    RecordingSession m_recording;
    QTimer m_receptionTimer;
    QTimer m_sampleTimer;
    bool m_pollingWanted = false;
    bool m_portTaken = false;
    bool m_linkLost = false;
    GraphMode m_graphMode = GraphMode::Dot;
};

} // namespace quorvane
