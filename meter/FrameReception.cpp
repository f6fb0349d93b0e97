/*
 * Runs one poll of the live reception per tick. When too few bytes wait, the tick counts as
 * silent: past NoComAfter it shows no signal, and past ReopenAfter the port is reopened. Otherwise
 * the whole buffer is taken, the frame is found and checked, and then status and digits are
 * decoded into m_reading and written through m_target.
 */
#include "meter/FrameReception.h"

#include "meter/FrameCheck.h"
#include "meter/FrameFinder.h"
#include "meter/MeterDecoder.h"
#include "meter/ReadingText.h"

namespace quorvane {

void FrameReception::tick()
{
    // Every silent tick past NoComAfter repeats the no-signal writes and readingChanged, not only
    // the first such tick.
    if (m_comm.bytesWaiting() < FrameBytes) {
        ++m_silentTicks;
        if (m_silentTicks > NoComAfter) {
            m_reading.current.state = ReadingState::NoSignal;
            m_reading.current.value.reset();
            const QString noSignal = ReadingText::noSignal();
            m_target.setValueBox(noSignal);
            m_target.setWarningCaption(noSignal);
            m_target.showWarning();
            m_target.readingChanged(m_reading.current);
        }
        if (m_silentTicks > ReopenAfter)
            recoverSilentPort();
        return;
    }

    m_silentTicks = 0;
    m_target.setWarningCaption(QString());
    if (m_comm.bytesWaiting() < 10)
        return;

    // Whatever the block holds besides the one frame is dropped with it.
    const QByteArray block = m_comm.takeAll();
    const std::optional<MeterFrame> frame = findFrame(block);
    // Noise that looks like a frame is dropped like a block without one: the
    // readout keeps the last reading until the next real frame.
    if (!frame || !isMeterFrame(*frame))
        return;

    // Status is decoded first because the unit and range texts are built from the reading it sets;
    // the digits come after.
    DecodeStatus(m_reading, frame->statusBytes(), m_target);
    m_target.setUnitBox(ReadingText::unit(m_reading.current));
    m_target.setRangeBox(ReadingText::range(m_reading.current));
    DecodeDigits(m_reading, frame->digitBytes(), m_target);
    m_reading.DecimalPlaces = m_reading.DecoderDecimalPlaces;

    const Reading &reading = m_reading.current;
    if (reading.isOverload()) {
        m_target.setWarningCaption(ReadingText::warning(reading));
        m_target.setValueBox(ReadingText::value(reading));
        m_target.showWarning();
    } else {
        m_target.setValueBox(ReadingText::value(reading));
    }
    m_target.readingChanged(reading);
}

void FrameReception::recoverSilentPort()
{
    m_comm.close();
    const PortOpenResult result = m_comm.open();
    if (result.ok)
        m_comm.send(QByteArrayLiteral(" "));
    m_target.portReopened(result);
    // Resetting the count means another full ReopenAfter stretch of silence must pass before the
    // next reopen.
    m_silentTicks = 0;
}

} // namespace quorvane
