/*
 * Makes a symbolic link to a device and removes it on destruction; create() records link and
 * target, and remove() deletes the link only while it still resolves to that target, then forgets
 * it so later calls do nothing.
 */
#include "sim/DeviceLink.h"

#include <QFile>
#include <QFileInfo>

namespace quorvane::sim {

DeviceLink::~DeviceLink()
{
    remove();
}

bool DeviceLink::create(const QString &linkPath, const QString &target, QString *error)
{
    const QFileInfo existing(linkPath);
    if (existing.isSymLink()) {
        if (!QFile::remove(linkPath)) {
            *error = QStringLiteral("cannot replace the link %1").arg(linkPath);
            return false;
        }
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link; it is left alone").arg(linkPath);
        return false;
    }
    if (!QFile::link(target, linkPath)) {
        *error = QStringLiteral("cannot make the link %1").arg(linkPath);
        return false;
    }
    m_link = linkPath;
    m_target = target;
    return true;
}

void DeviceLink::remove()
{
    if (m_link.isEmpty())
        return;
    // A link that now points elsewhere belongs to another run and is kept.
    if (QFileInfo(m_link).symLinkTarget() == QFileInfo(m_target).absoluteFilePath())
        QFile::remove(m_link);
    m_link.clear();
}

} // namespace quorvane::sim
