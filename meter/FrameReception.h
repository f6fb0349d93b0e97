#pragma once
// The live reception: at each tick takes the bytes waiting at the port, finds one
// frame and decodes it into the reading and the main window's boxes. A meter that
// stays silent shows "NO COM" and has its port reopened every eleven silent ticks.

#include "meter/DecoderWrites.h"
#include "meter/MeterReading.h"
#include "meter/SerialComm.h"

namespace quorvane {

// The boxes the reception writes, besides those the decoders write.
class ReceptionTarget : public DecoderWrites {
public:
    virtual void setUnitBox(const QString &unit) = 0;
    virtual void setRangeBox(const QString &range) = 0;
    virtual void setValueBox(const QString &value) = 0;
    virtual void showWarning() = 0;
    // Outcome of each reopen of a silent port; a failure is retried at the next one.
    virtual void portReopened(const PortOpenResult &result) = 0;
    // After each decoded frame, and at each silent tick once the meter counts as
    // silent: the reading the boxes now show.
    virtual void readingChanged(const Reading & /*reading*/) {}
};

class FrameReception {
public:
    static constexpr int FrameBytes = 15;
    static constexpr int NoComAfter = 5;   // "NO COM" from the sixth silent tick on
    static constexpr int ReopenAfter = 10; // reopen after the eleventh

    FrameReception(SerialComm &comm, MeterReading &reading, ReceptionTarget &target)
        : m_comm(comm), m_reading(reading), m_target(target)
    {
    }

    void tick();
    int silentTicks() const { return m_silentTicks; }

private:
    void recoverSilentPort();

    SerialComm &m_comm;
    MeterReading &m_reading;
    ReceptionTarget &m_target;
    int m_silentTicks = 0;
};

} // namespace quorvane
