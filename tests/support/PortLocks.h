#pragma once
// The serial port library locks a device with a file in the system's lock folder
// holding the locker's process number; a process killed outright leaves its file
// behind. Tests that kill port readers remove what their children left.

#include <QDir>
#include <QFile>
#include <QSet>

namespace quorvane {

inline void removeLockFilesOf(const QSet<qint64> &pids)
{
    for (const char *folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString &name : dir.entryList({QStringLiteral("LCK..*")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly) && pids.contains(file.readLine().trimmed().toLongLong()))
                file.remove();
        }
    }
}

} // namespace quorvane
