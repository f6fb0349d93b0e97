#pragma once
// Which system device each port number 1-7 names.
// Windows: COM n is COMn. Elsewhere: the device in QUORVANE_COM<n> when that is
// set, otherwise the n-th serial port the system reports, USB adapters first
// (ttyUSB, ttyACM, then the rest, each group in natural name order).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvane {

struct PortDevice {
    QString path;        // empty when no device is known for the number
    QString description; // one line for menus: what the number names and why
};

class PortNames {
public:
    // Reads the environment; the system's port list is read only when a number
    // is asked for that no QUORVANE_COM<n> names (listing takes tens of ms).
    static PortNames fromSystem();
    // For tests: fixed device names and overrides (number -> path).
    PortNames(QStringList systemPorts, QStringList overrides);

    PortDevice device(int number) const;

    // The order in which system ports are numbered.
    static QStringList ordered(QStringList systemPorts);

private:
    struct ListLater {}; // tells the constructor below from the public one
    PortNames(ListLater, QStringList overrides, std::function<QStringList()> listSystemPorts);
    const QStringList &systemPorts() const;

    std::function<QStringList()> m_listSystemPorts;
    mutable std::optional<QStringList> m_systemPorts; // ordered full device paths, once listed
    QStringList m_overrides;                          // index 0 is COM 1; empty entries are not set
};

} // namespace quorvane
