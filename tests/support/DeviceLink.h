#pragma once
// A stable device name, as /dev/serial/by-id gives one, that can point at a new
// terminal in one step: tests pull the meter's cable (remove()) and plug a new
// one in (pointAt()) behind the same name.

#include <QFile>
#include <QString>

#include <cstdio>

namespace quorvane {

struct DeviceLink {
    explicit DeviceLink(const QString &folder) : path(folder + QStringLiteral("/meter")), m_folder(folder) {}
    bool pointAt(const QString &target) const
    {
        const QString fresh = m_folder + QStringLiteral("/meter.new");
        QFile::remove(fresh);
        return QFile::link(target, fresh) &&
               std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
    }
    bool remove() const { return QFile::remove(path); }
    QString path;

private:
    QString m_folder;
};

} // namespace quorvane
