/*
 * Maps port numbers to system device paths, and puts the system's serial ports in a fixed order
 * for numbering. On Windows a number becomes COMn directly. Elsewhere a non-empty QUORVANE_COM<n>
 * value wins, and otherwise the number indexes the system's ports, sorted by adapter group and
 * then in natural name order. fromSystem reads the overrides at once but lists the system ports
 * only at the first lookup that needs them, and caches the ordered list in the object.
 */
#include "meter/PortNames.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace quorvane {

namespace {

int groupOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name counts, so /dev/ttyUSB0 and ttyUSB0 fall in the same group.
    if (name.startsWith(u"ttyUSB"))
        return 0;
    if (name.startsWith(u"ttyACM"))
        return 1;
    return 2;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Names compared with each run of digits taken as a number, so ttyUSB2 comes
// before ttyUSB10 whatever the desktop's locale (a collator in the C locale
// would not do it).
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Leading zeros are skipped, but the last digit of a run is kept, so "007" compares as
            // "7" and "000" as "0".
            while (i + 1 < endA && a[i] == u'0')
                ++i;
            while (j + 1 < endB && b[j] == u'0')
                ++j;
            const QStringView numberA = QStringView(a).sliced(i, endA - i);
            const QStringView numberB = QStringView(b).sliced(j, endB - j);
            // Once the zeros are gone, a longer run is the bigger number, and runs of equal length
            // compare digit by digit. For ttyUSB2 against ttyUSB10, "2" is compared with "10", so
            // ttyUSB2 sorts first.
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
        } else {
            // Other characters compare by their code values, so upper case sorts before lower
            // case.
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    if (i < a.size() || j < b.size())
        return i == a.size(); // the one that ended first
    return a < b;             // equal as numbers ("ttyS01", "ttyS1"): any fixed order
}

constexpr int PortCount = 7;

} // namespace

PortNames::PortNames(QStringList systemPorts, QStringList overrides)
    : m_systemPorts(ordered(std::move(systemPorts))), m_overrides(std::move(overrides))
{
}

PortNames::PortNames(ListLater, QStringList overrides, std::function<QStringList()> listSystemPorts)
    : m_listSystemPorts(std::move(listSystemPorts)), m_overrides(std::move(overrides))
{
}

PortNames PortNames::fromSystem()
{
    QStringList overrides;
    // Overrides holds one entry for each number 1-7, at index n-1. An unset variable gives an
    // empty entry, which device() treats as not set.
    for (int n = 1; n <= PortCount; ++n)
        overrides << qEnvironmentVariable(qPrintable(QStringLiteral("QUORVANE_COM%1").arg(n)));
    // Captures nothing and runs only when systemPorts() first needs the list.
    const auto listSystemPorts = [] {
        QStringList ports;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            ports << info.systemLocation();
        return ports;
    };
    return PortNames(ListLater{}, overrides, listSystemPorts);
}

const QStringList &PortNames::systemPorts() const
{
    // Lists and orders the ports once. With the public constructor the list is already present, so
    // its empty lister is never called.
    if (!m_systemPorts)
        m_systemPorts = ordered(m_listSystemPorts());
    return *m_systemPorts;
}

QStringList PortNames::ordered(QStringList ports)
{
    std::stable_sort(ports.begin(), ports.end(), [](const QString &a, const QString &b) {
        const int ga = groupOf(a), gb = groupOf(b);
        // The group decides first, and naturalLess orders names only within one group:
        // /dev/ttyUSB10 comes after /dev/ttyUSB2, but both come before /dev/ttyACM0.
        return ga != gb ? ga < gb : naturalLess(a, b);
    });
    return ports;
}

PortDevice PortNames::device(int number) const
{
#ifdef Q_OS_WIN
    // The name is made from the number alone, without the overrides or the system list.
    const QString name = QStringLiteral("COM%1").arg(number);
    return {name, QStringLiteral("COM %1 is the system's %2").arg(number).arg(name)};
#else
    const QString variable = QStringLiteral("QUORVANE_COM%1").arg(number);
    const qsizetype index = number - 1;
    // Number 1 uses index 0, and numbers below 1 fail the bounds check. A non-empty override is
    // taken without listing the system ports.
    if (index >= 0 && index < m_overrides.size() && !m_overrides[index].isEmpty()) {
        const QString path = m_overrides[index];
        return {path, QStringLiteral("COM %1 is %2 (set by %3)").arg(number).arg(path, variable)};
    }
    const QStringList &ports = systemPorts();
    // For example, number 2 with the ordered ports /dev/ttyUSB0 and /dev/ttyACM0 gives
    // /dev/ttyACM0.
    if (index >= 0 && index < ports.size()) {
        const QString path = ports[index];
        return {path, QStringLiteral("COM %1 is %2 (serial port %1 of this system)").arg(number).arg(path)};
    }
    // An empty path marks that no device was found; the description reports how many ports the
    // system listed and which variable to set.
    return {QString(), QStringLiteral("COM %1 names no device: this system reports %2 serial port(s); set %3 "
                                      "to a device path")
                           .arg(number)
                           .arg(ports.size())
                           .arg(variable)};
#endif
}

} // namespace quorvane
