#pragma once
// Which system device each port number 1-7 names.
// Windows: COM n is COMn. Elsewhere: the device in QUORVANE_COM<n> when that is
// set, otherwise the n-th serial port the system reports, USB adapters first
// (ttyUSB, ttyACM, then the rest, each group in natural name order).

#include <QString>
#include <QStringList>

namespace quorvane {

struct PortDevice {
    QString path;        // empty when no device is known for the number
    QString description; // one line for menus: what the number names and why
};

class PortNames {
public:
    // Reads the environment and the system's port list.
    static PortNames fromSystem();
    // For tests: fixed device names and overrides (number -> path).
    PortNames(QStringList systemPorts, QStringList overrides);

    PortDevice device(int number) const;

    // The order in which system ports are numbered.
    static QStringList ordered(QStringList systemPorts);

private:
    QStringList m_systemPorts; // already ordered, full device paths
    QStringList m_overrides;   // index 0 is COM 1; empty entries are not set
};

} // namespace quorvane
