#pragma once
// The serial port to the meter (the program's one port object). Runs at
// 9600 baud, no parity, 8 data bits, 1 stop bit; bytes pass unchanged.
// The real port wraps Qt Serial Port; tests use an in-memory double.

#include <QByteArray>
#include <QString>

namespace quorvane {

struct PortOpenResult {
    bool ok = true;
    QString device; // the system device the port number named
    QString reason; // why it could not be opened: says what to do about it
};

class SerialComm {
public:
    virtual ~SerialComm() = default;

    // Port number 1-7; takes effect at the next open.
    virtual void setPortNumber(int number) = 0;
    virtual int portNumber() const = 0;

    virtual PortOpenResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Bytes received and not yet taken.
    virtual int bytesWaiting() = 0;
    // Takes every waiting byte; empty when none wait.
    virtual QByteArray takeAll() = 0;
    virtual void send(const QByteArray &bytes) = 0;
};

} // namespace quorvane
