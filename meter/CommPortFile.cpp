#include "meter/CommPortFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quorvane {

CommPortFile::CommPortFile(const QString &folder)
    : m_path(QDir(folder).filePath(QStringLiteral("commport.dat")))
{
}

std::optional<QString> CommPortFile::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.read(1));
}

bool CommPortFile::write(int portNumber) const
{
    // Written whole or not at all, so a crash never leaves an empty file behind.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(portNumber) + "\r\n");
    return file.commit();
}

} // namespace quorvane
