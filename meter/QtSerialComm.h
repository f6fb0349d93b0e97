#pragma once
// The real serial port, on Qt Serial Port. A device that disappears while open
// (an adapter pulled out) closes the port, so the reception sees silence and its
// periodic reopening finds the device again when it comes back.

#include "meter/PortNames.h"
#include "meter/SerialComm.h"

#include <QObject>
#include <QSerialPort>

#include <functional>

namespace quorvane {

class QtSerialComm : public QObject, public SerialComm {
    Q_OBJECT
public:
    // `names` is asked at every open, so ports plugged in later are found.
    explicit QtSerialComm(std::function<PortNames()> names = &PortNames::fromSystem,
                          QObject *parent = nullptr);

    void setPortNumber(int number) override { m_number = number; }
    int portNumber() const override { return m_number; }
    PortOpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    int bytesWaiting() override;
    QByteArray takeAll() override;
    void send(const QByteArray &bytes) override;

    // Why a device could not be opened, in words that say what to do.
    // `deviceAccessible`: this user may read and write the device, so a refusal
    // means another program holds it.
    static QString explainOpenError(QSerialPort::SerialPortError error, const QString &device,
                                    const QString &systemText, bool deviceAccessible);

private:
    std::function<PortNames()> m_names;
    QSerialPort m_port;
    int m_number = 0;
};

} // namespace quorvane
