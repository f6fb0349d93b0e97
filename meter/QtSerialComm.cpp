#include "meter/QtSerialComm.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace quorvane {

QtSerialComm::QtSerialComm(std::function<PortNames()> names, QObject *parent)
    : QObject(parent), m_names(std::move(names))
{
    // A device that has gone away either reports a resource error or keeps
    // reporting itself readable while every read fails (a hung-up terminal gives
    // end of file); left open, the second would spin the event loop at full speed.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        const bool deviceLost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
        if (deviceLost && m_port.isOpen())
            m_port.close();
    });
}

PortOpenResult QtSerialComm::open()
{
    if (m_port.isOpen())
        m_port.close();
    const PortDevice device = m_names().device(m_number);
    if (device.path.isEmpty())
        return {false, QString(), device.description + QLatin1Char('.')};

    m_port.setPortName(device.path);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // Qt reports a port held by another program (its lock, or the device's
        // exclusive mode) as a permission error too; a device this user may read
        // and write can only be refused because it is in use.
#ifdef Q_OS_WIN
        const bool accessible = true;
#else
        const bool accessible = ::access(QFile::encodeName(device.path).constData(), R_OK | W_OK) == 0;
#endif
        const QString reason =
            explainOpenError(m_port.error(), device.path, m_port.errorString(), accessible);
        m_port.clearError();
        return {false, device.path, reason};
    }
    m_port.clear(QSerialPort::AllDirections);
    return {true, device.path, QString()};
}

void QtSerialComm::close()
{
    if (m_port.isOpen())
        m_port.close();
}

int QtSerialComm::bytesWaiting()
{
    if (!m_port.isOpen())
        return 0;
    return int(qMin<qint64>(m_port.bytesAvailable(), 32767));
}

QByteArray QtSerialComm::takeAll()
{
    if (!m_port.isOpen())
        return {};
    return m_port.readAll();
}

void QtSerialComm::send(const QByteArray &bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

QString QtSerialComm::explainOpenError(QSerialPort::SerialPortError error, const QString &device,
                                       const QString &systemText, bool deviceAccessible)
{
    switch (error) {
    case QSerialPort::PermissionError:
#ifdef Q_OS_WIN
        Q_UNUSED(deviceAccessible)
        return QStringLiteral("%1 is in use by another program (%2). Close that program and choose "
                              "the port again.")
            .arg(device, systemText);
#else
        if (deviceAccessible)
            return QStringLiteral("%1 is in use by another program (%2). Close that program (another "
                                  "Quorvane or quorvane-cli, a terminal program) and choose the port "
                                  "again, or choose another port.")
                .arg(device, systemText);
        return QStringLiteral("No permission to open %1 (%2). Serial devices belong to the dialout "
                              "group: run  sudo usermod -aG dialout $USER  then log out and in "
                              "again.")
            .arg(device, systemText);
#endif
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("%1 is missing: the device does not exist (%2). Plug the meter's "
                              "cable or adapter in, or choose another port.")
            .arg(device, systemText);
    default:
        return QStringLiteral("%1 could not be opened: %2.").arg(device, systemText);
    }
}

} // namespace quorvane
