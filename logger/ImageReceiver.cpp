#include "logger/ImageReceiver.h"

#include "logger/LoggerHeader.h"
#include "meter/FrameCheck.h"
#include "meter/MeterFrame.h"

namespace quorvane {

namespace {

bool isCr(QByteArrayView bytes, qsizetype at)
{
    return quint8(bytes[at]) == MeterFrame::Sync;
}

// The 14 bytes after the CR at `at`, which the caller has checked are there.
bool isFrameAt(QByteArrayView bytes, qsizetype at)
{
    MeterFrame frame;
    for (int i = 0; i < MeterFrame::DataBytes; ++i)
        frame.data[std::size_t(i)] = quint8(bytes[at + 1 + i]);
    return isMeterFrame(frame);
}

} // namespace

QString liveReadingsMessage()
{
    return QStringLiteral(
        "The meter is sending its live readings, not its datalogger memory, so nothing was "
        "written. Switch its RS-232 output off (turn the meter off and on again, so that the "
        "RS-232 symbol is not shown), then start the download again and press the meter's "
        "D. LOAD key.");
}

LeadingFrames leadingFrames(QByteArrayView bytes)
{
    LeadingFrames lead;
    qsizetype at = 0;
    while (bytes.size() - at >= MeterFrame::WireSize) {
        if (!isCr(bytes, at) || !isFrameAt(bytes, at)) {
            lead.imageFound = isCr(bytes, at);
            break;
        }
        if (bytes.size() - at == MeterFrame::WireSize) {
            lead.trailingFrame = true;
            break;
        }
        // A frame-shaped header start runs on without the next frame's CR.
        if (!isCr(bytes, at + MeterFrame::WireSize)) {
            lead.imageFound = true;
            break;
        }
        ++lead.frames;
        at += MeterFrame::WireSize;
    }
    lead.restAt = at;
    return lead;
}

ImageReceiver::ImageReceiver(DownloadTimings timings, qint64 startMs)
    : m_timings(std::move(timings)), m_startMs(startMs), m_lastDataMs(startMs)
{
}

int ImageReceiver::recordsSoFar() const
{
    return m_phase == Phase::Collecting || m_phase == Phase::Finished
               ? LoggerLayout::recordCount(m_result.image.size())
               : 0;
}

bool ImageReceiver::take(QByteArrayView chunk, bool portOpen, qint64 nowMs)
{
    if (m_phase == Phase::Finished)
        return true;
    m_result.arrived += chunk;
    const bool empty = chunk.isEmpty();
    const bool silent = empty && nowMs - m_lastDataMs >= m_timings.silenceMs;
    if (!empty)
        m_lastDataMs = nowMs;

    switch (m_phase) {
    case Phase::Waiting:
        m_lastChunkEmpty = empty;
        if (!empty && chunk.front() == LoggerLayout::LeadingByte) {
            // Everything before this chunk is dropped.
            m_phase = Phase::Leading;
            m_leading = chunk.toByteArray();
        }
        break;
    case Phase::Leading:
        m_leading += chunk;
        break;
    case Phase::Collecting:
        m_result.image += chunk;
        break;
    case Phase::Finished:
        break;
    }
    if (m_phase == Phase::Leading)
        examineLeading(silent, portOpen);
    if (m_phase == Phase::Finished)
        return true;

    if (!portOpen) {
        // Nothing more can come; waiting out the silence would pass a cut image
        // off as a whole one, or a pulled cable as a key never pressed.
        return finish(DownloadOutcome::PortLost);
    }
    switch (m_phase) {
    case Phase::Waiting:
        if (nowMs - m_startMs >= m_timings.startWaitMs)
            return finish(m_lastChunkEmpty ? DownloadOutcome::NoData : DownloadOutcome::IncorrectLeadingByte);
        return false;
    case Phase::Collecting:
        if (silent)
            return finish(m_result.image.size() < LoggerLayout::HeaderBytes ? DownloadOutcome::TooShort
                                                                            : DownloadOutcome::Received);
        if (m_result.image.size() > m_timings.maxBytes)
            return finish(DownloadOutcome::TooMuchData);
        return false;
    case Phase::Leading:
    case Phase::Finished:
        break;
    }
    return false;
}

void ImageReceiver::examineLeading(bool silent, bool portOpen)
{
    const LeadingFrames lead = leadingFrames(m_leading);
    const int frames = m_result.liveFrames + lead.frames;
    if (frames >= LiveFrames) {
        m_result.liveFrames = frames;
        finish(DownloadOutcome::LiveReadings);
        return;
    }
    if (lead.imageFound) {
        // The stray frames before it are cut off.
        m_result.liveFrames = frames;
        m_result.image = m_leading.mid(lead.restAt);
        m_leading.clear();
        m_phase = Phase::Collecting;
        return;
    }
    // Too little after the frames to tell what it begins.
    const bool framesOnly = lead.trailingFrame || lead.restAt == m_leading.size();
    if (!portOpen) {
        m_result.liveFrames = frames + (lead.trailingFrame ? 1 : 0);
        if (!framesOnly)
            m_result.image = m_leading.mid(lead.restAt);
        return;
    }
    if (!silent)
        return;
    if (framesOnly) {
        // Frames left over from before the output was switched off, and silence:
        // set aside, and the wait for the image goes on.
        m_result.liveFrames = frames + (lead.trailingFrame ? 1 : 0);
        if (m_result.liveFrames >= LiveFrames) {
            finish(DownloadOutcome::LiveReadings);
            return;
        }
        m_leading.clear();
        m_phase = Phase::Waiting;
        m_lastChunkEmpty = true;
        return;
    }
    m_result.liveFrames = frames;
    m_result.image = m_leading.mid(lead.restAt);
    finish(DownloadOutcome::TooShort);
}

bool ImageReceiver::finish(DownloadOutcome outcome)
{
    m_phase = Phase::Finished;
    m_leading.clear();
    m_result.outcome = outcome;
    // Never an image made of live frames.
    if (outcome == DownloadOutcome::LiveReadings)
        m_result.image.clear();
    const bool hasRecords =
        outcome == DownloadOutcome::Received ||
        (outcome == DownloadOutcome::PortLost && m_result.image.size() >= LoggerLayout::HeaderBytes);
    m_result.records = hasRecords ? LoggerLayout::recordCount(m_result.image.size()) : 0;
    return true;
}

} // namespace quorvane
