#pragma once
// A port that hands everything on to another and notes what the program did
// with it. Every reception tick begins by asking how many bytes wait, so a test
// knows a tick has passed by the count of looks, without waiting for time.

#include "meter/SerialComm.h"

#include <QList>

namespace quorvane {

class WatchedComm : public SerialComm {
public:
    explicit WatchedComm(SerialComm &watchedPort) : port(watchedPort) {}

    void setPortNumber(int number) override { port.setPortNumber(number); }
    int portNumber() const override { return port.portNumber(); }
    PortOpenResult open() override { return port.open(); }
    void close() override { port.close(); }
    bool isOpen() const override { return port.isOpen(); }
    int bytesWaiting() override
    {
        ++looks;
        return port.bytesWaiting();
    }
    QByteArray takeAll() override { return port.takeAll(); }
    void send(const QByteArray &bytes) override
    {
        sent << bytes;
        port.send(bytes);
    }

    SerialComm &port;
    int looks = 0;          // times the program asked what waits
    QList<QByteArray> sent; // what the program sent, write by write
};

} // namespace quorvane
