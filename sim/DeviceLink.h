#pragma once
// A symbolic link to the simulator's device at a path the user chose, removed
// again when the simulator ends (only if it still points to this device).

#include <QString>

namespace quorvane::sim {

class DeviceLink {
public:
    DeviceLink() = default;
    ~DeviceLink();
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

    // Replaces a symbolic link already there (one left by an earlier run) but
    // never any other kind of file.
    bool create(const QString &linkPath, const QString &target, QString *error);
    void remove();

private:
    QString m_link;
    QString m_target;
};

} // namespace quorvane::sim
