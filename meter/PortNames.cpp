#include "meter/PortNames.h"

#include <QCollator>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace quorvane {

namespace {

int groupOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(u"ttyUSB"))
        return 0;
    if (name.startsWith(u"ttyACM"))
        return 1;
    return 2;
}

constexpr int PortCount = 7;

} // namespace

PortNames::PortNames(QStringList systemPorts, QStringList overrides)
    : m_systemPorts(ordered(std::move(systemPorts))), m_overrides(std::move(overrides))
{
}

PortNames PortNames::fromSystem()
{
    QStringList overrides;
    for (int n = 1; n <= PortCount; ++n)
        overrides << qEnvironmentVariable(qPrintable(QStringLiteral("QUORVANE_COM%1").arg(n)));
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    return PortNames(ports, overrides);
}

QStringList PortNames::ordered(QStringList ports)
{
    QCollator natural;
    natural.setNumericMode(true);
    std::stable_sort(ports.begin(), ports.end(), [&](const QString &a, const QString &b) {
        const int ga = groupOf(a), gb = groupOf(b);
        return ga != gb ? ga < gb : natural.compare(a, b) < 0;
    });
    return ports;
}

PortDevice PortNames::device(int number) const
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("COM%1").arg(number);
    return {name, QStringLiteral("COM %1 is the system's %2").arg(number).arg(name)};
#else
    const QString variable = QStringLiteral("QUORVANE_COM%1").arg(number);
    const qsizetype index = number - 1;
    if (index >= 0 && index < m_overrides.size() && !m_overrides[index].isEmpty()) {
        const QString path = m_overrides[index];
        return {path, QStringLiteral("COM %1 is %2 (set by %3)").arg(number).arg(path, variable)};
    }
    if (index >= 0 && index < m_systemPorts.size()) {
        const QString path = m_systemPorts[index];
        return {path, QStringLiteral("COM %1 is %2 (serial port %1 of this system)").arg(number).arg(path)};
    }
    return {QString(), QStringLiteral("COM %1 names no device: this system reports %2 serial port(s); set %3 "
                                      "to a device path")
                           .arg(number)
                           .arg(m_systemPorts.size())
                           .arg(variable)};
#endif
}

} // namespace quorvane
