/*
 * Drives the live loop from two timers: the reception tick feeds frames in and lets the recording
 * write its lines, and the sample tick asks the readout for the next sample and for the delay to
 * the following one. Whether the timers run depends on three things together: polling wanted, the
 * port not taken by another window, or a recording in progress. The chosen port number is kept in
 * the work folder and reopened at start-up. Reading and link changes from the boxes are passed on
 * as the session's own signals.
 */
#include "session/LiveSession.h"

#include "common/NumberText.h"
#include "meter/CommPortFile.h"

namespace quorvane {

// The boxes are declared, and so built, before the readout, reception and recording that are given
// them.
LiveSession::LiveSession(Globals &globals, SerialComm &comm, const Clock &clock, QString workFolder,
                         QObject *parent)
    : QObject(parent), m_globals(globals), m_comm(comm), m_workFolder(std::move(workFolder)),
      m_readout(globals, m_boxes, clock), m_reception(comm, globals.reading, m_boxes),
      m_recording(globals, m_boxes)
{
    m_receptionTimer.setInterval(ReceptionIntervalMs);
    // The first tick waits FirstSampleDelayMs; every sampleTick then sets the next interval.
    m_sampleTimer.setInterval(FirstSampleDelayMs);
    // A coarse timer may fire up to 5% early, which would stamp a sample with the
    // second before the one it belongs to (12:00:00.9 instead of 12:00:01.0).
    m_sampleTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_receptionTimer, &QTimer::timeout, this, &LiveSession::receptionTick);
    connect(&m_sampleTimer, &QTimer::timeout, this, &LiveSession::sampleTick);

    connect(&m_boxes, &ReadoutBoxes::linkReopened, this, &LiveSession::linkReopened);
    // Both slots follow the same signal and run in the order they were connected, so link state is
    // updated before readingChanged goes out.
    connect(&m_boxes, &ReadoutBoxes::readingShown, this, &LiveSession::watchLink);
    connect(&m_boxes, &ReadoutBoxes::readingShown, this, &LiveSession::readingChanged);
}

// Only a flag of exactly 1 wants polling. Starting here restarts both countdowns; any other case
// goes through updateTimers, which keeps the ticks alive while a recording runs.
void LiveSession::SetPolling(int flag)
{
    m_pollingWanted = flag == 1;
    if (m_pollingWanted && !m_portTaken) {
        m_sampleTimer.start();
        m_receptionTimer.start();
    } else {
        updateTimers();
    }
}

void LiveSession::SetLinkPolling(int flag)
{
    SetPolling(flag);
    if (flag == 1)
        m_comm.send(QByteArrayLiteral(" "));
}

// Runs the ticks when the port is free and either polling is wanted or a recording runs: polling
// off with a recording in progress still runs.
void LiveSession::updateTimers()
{
    const bool run = !m_portTaken && (m_pollingWanted || m_recording.isRecording());
    if (!run) {
        m_sampleTimer.stop();
        m_receptionTimer.stop();
        return;
    }
    // Only idle timers are started, so a running tick keeps its countdown.
    if (!m_sampleTimer.isActive())
        m_sampleTimer.start();
    if (!m_receptionTimer.isActive())
        m_receptionTimer.start();
}

// Stops both ticks even while a recording runs, unlike SetPolling.
void LiveSession::shutDown()
{
    m_pollingWanted = false;
    m_sampleTimer.stop();
    m_receptionTimer.stop();
    if (m_comm.isOpen())
        m_comm.close();
}

// The flag is set before updateTimers, so both ticks stop even during a recording.
SerialComm &LiveSession::takePort()
{
    m_portTaken = true;
    updateTimers();
    return m_comm;
}

// Polling is wanted again after the port comes back, whatever it was before it was taken.
void LiveSession::givePortBack()
{
    m_portTaken = false;
    SetPolling(1);
}

// With no saved number the default result says none was saved; PortOpened is set only after a
// successful open.
LiveSession::SavedPort LiveSession::openSavedPort()
{
    const std::optional<QString> digit = CommPortFile(m_workFolder).read();
    if (!digit)
        return {};
    m_comm.setPortNumber(int(numericValue(*digit)));
    PortOpenResult result = m_comm.open();
    if (!result.ok)
        return {SavedPort::Outcome::NotAvailable, *digit, result};
    SetPolling(1);
    m_globals.PortOpened = true;
    return {SavedPort::Outcome::Opened, *digit, result};
}

// The open port is closed first; if the new one fails, the old number is reopened and the new
// port's failure is returned.
PortOpenResult LiveSession::choosePort(int number)
{
    const bool hadPort = m_globals.PortOpened;
    const int kept = m_comm.portNumber();
    if (hadPort)
        m_comm.close();

    m_comm.setPortNumber(number);
    PortOpenResult result = m_comm.open();
    if (!result.ok) {
        if (hadPort) {
            m_comm.setPortNumber(kept);
            m_comm.open(); // a failure here shows up as "NO COM" and is retried
        }
        return result;
    }
    // A file that cannot be written only means the choice holds for this run.
    if (!m_workFolder.isEmpty())
        CommPortFile(m_workFolder).write(number);
    SetLinkPolling(1);
    m_globals.PortOpened = true;
    return result;
}

void LiveSession::setGraphMode(GraphMode mode)
{
    m_graphMode = mode;
    emit graphModeChanged(mode);
}

AppendResult LiveSession::nameRecording(const QString &file)
{
    AppendResult named = m_recording.name(file);
    emit recordingChanged();
    return named;
}

void LiveSession::clearRecordingName()
{
    m_recording.clearName();
    emit recordingChanged();
}

// The readout samples at the next tick, and updateTimers starts the ticks even when polling is
// off.
void LiveSession::startRecording()
{
    m_recording.start();
    m_readout.sampleAtNextTick();
    updateTimers();
    emit recordingChanged();
}

void LiveSession::stopRecording()
{
    m_recording.stop();
    updateTimers();
    emit recordingChanged();
}

// Frames are received before the recording runs its tick on the same call.
void LiveSession::receptionTick()
{
    m_reception.tick();
    const RecordingSession::Menus before = m_recording.menus();
    const RecordingSession::TickResult result = m_recording.receptionTick();
    if (result.step == RecordingSession::Step::Failed)
        updateTimers();
    // Most ticks change nothing: the menus are redrawn only when they do.
    if (m_recording.menus() != before)
        emit recordingChanged();
    if (result.step == RecordingSession::Step::Written)
        emit lineRecorded(m_recording.LastRecordedTime());
    else if (result.step == RecordingSession::Step::Failed)
        emit recordingFailed(result.fileName, result.reason, result.fileGone);
}

// The readout returns the delay to the next tick, so each sample lands just after a whole second.
void LiveSession::sampleTick()
{
    m_sampleTimer.setInterval(m_readout.onSampleTick());
}

// Signals only on a change; with the flag starting false, the first reading with a signal emits
// nothing.
void LiveSession::watchLink(const Reading &reading)
{
    const bool silent = !reading.hasSignal();
    if (silent == m_linkLost)
        return;
    m_linkLost = silent;
    if (silent)
        emit linkLost();
    else
        emit linkBack();
}

} // namespace quorvane
