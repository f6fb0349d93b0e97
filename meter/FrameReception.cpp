#include "meter/FrameReception.h"

#include "meter/FrameCheck.h"
#include "meter/FrameFinder.h"
#include "meter/MeterDecoder.h"

namespace quorvane {

void FrameReception::tick()
{
    if (m_comm.bytesWaiting() < FrameBytes) {
        ++m_silentTicks;
        if (m_silentTicks > NoComAfter) {
            const QString noCom = QStringLiteral("NO COM");
            m_target.setValueBox(noCom);
            m_target.setWarningCaption(noCom);
            m_target.showWarning();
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

    DecodeStatus(m_reading, frame->statusBytes(), m_target);
    m_target.setUnitBox(m_reading.UnitText);
    m_target.setRangeBox(m_reading.RangeText);
    DecodeDigits(m_reading, frame->digitBytes(), m_target);
    m_reading.DecimalPlaces = m_reading.DecoderDecimalPlaces;

    const QString &value = m_reading.ValueText;
    if (value == u"OL" || value == u"-OL") {
        m_target.setWarningCaption(value);
        m_target.setValueBox(value);
        m_target.showWarning();
    } else {
        m_target.setValueBox(value);
    }
}

void FrameReception::recoverSilentPort()
{
    m_comm.close();
    const PortOpenResult result = m_comm.open();
    if (result.ok)
        m_comm.send(QByteArrayLiteral(" "));
    m_target.portReopened(result);
    m_silentTicks = 0;
}

} // namespace quorvane
