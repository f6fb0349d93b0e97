#pragma once
// In-memory serial port: tests feed the bytes the meter would send, choose which
// port numbers fail to open, and read what the program sent and did.

#include "meter/SerialComm.h"

#include <QSet>
#include <QStringList>

namespace quorvane {

class MemorySerialComm : public SerialComm {
public:
    void setPortNumber(int number) override { m_number = number; }
    int portNumber() const override { return m_number; }

    PortOpenResult open() override
    {
        log << QStringLiteral("open %1").arg(m_number);
        const QString device = QStringLiteral("/dev/memory%1").arg(m_number);
        if (unavailable.contains(m_number) || m_number < 1 || m_number > 7)
            return {false, device, QStringLiteral("%1 is missing").arg(device)};
        m_open = true;
        return {true, device, QString()};
    }
    void close() override
    {
        log << QStringLiteral("close");
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    int bytesWaiting() override { return m_open ? int(incoming.size()) : 0; }
    QByteArray takeAll() override
    {
        if (!m_open)
            return {};
        return std::exchange(incoming, QByteArray());
    }
    void send(const QByteArray &bytes) override
    {
        if (m_open)
            sent += bytes;
    }

    void feed(const QByteArray &bytes) { incoming += bytes; }

    QByteArray incoming;   // waiting to be taken
    QByteArray sent;       // everything the program sent while open
    QSet<int> unavailable; // port numbers whose open fails
    QStringList log;       // "open n" and "close", in order

private:
    int m_number = 0;
    bool m_open = false;
};

} // namespace quorvane
