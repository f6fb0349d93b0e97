// The live reception, as the window and quorvane-cli run it: bytes arrive at the
// port in chunks of any size, and every Timer2 tick takes what waits, finds a
// frame, checks it and decodes it into the boxes.
// Input: a series of [n][n bytes]; n = 0 is a tick with nothing new arriving.
// Checks besides the sanitizers: the value box never gets an empty text (noise
// is never a reading) and the decimals stay those of a range code.

#include "meter/FrameReception.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace quorvane;

namespace {

class ChunkComm : public SerialComm {
public:
    void setPortNumber(int number) override { m_number = number; }
    int portNumber() const override { return m_number; }
    PortOpenResult open() override
    {
        m_open = true;
        return {true, QStringLiteral("fuzz"), QString()};
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int bytesWaiting() override { return m_open ? int(incoming.size()) : 0; }
    QByteArray takeAll() override { return m_open ? std::exchange(incoming, QByteArray()) : QByteArray(); }
    void send(const QByteArray &) override {}

    QByteArray incoming;

private:
    int m_number = 1;
    bool m_open = true;
};

class CheckingTarget : public ReceptionTarget {
public:
    void setWarningCaption(const QString &) override {}
    void setFunctionBox(const QString &) override {}
    void setTemperatureHeading(const QString &) override {}
    void setTemperatureBox(const QString &) override {}
    void temperatureDecoded() override {}
    void setUnitBox(const QString &) override {}
    void setRangeBox(const QString &) override {}
    void setValueBox(const QString &value) override
    {
        if (value.isEmpty())
            std::abort(); // a frame without a value text was taken for a reading
    }
    void showWarning() override {}
    void portReopened(const PortOpenResult &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChunkComm comm;
    MeterReading reading;
    CheckingTarget target;
    FrameReception reception(comm, reading, target);
    size_t at = 0;
    while (at < size) {
        // The length byte is taken before the room after it is counted: in one
        // expression the order is the compiler's, and one way reads past the input.
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        ++at;
        comm.incoming.append(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        reception.tick();
        if (reading.DecimalPlaces < 0 || reading.DecimalPlaces > 3)
            std::abort();
    }
    return 0;
}
