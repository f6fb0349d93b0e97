#pragma once
// Small helpers the tests share for bytes and files.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <initializer_list>

namespace quorvane {

// Bytes from their values, e.g. bytes({0x0D, 0x00, ...}).
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// The whole file, or "<unreadable>" so a comparison shows why it failed.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Creates or overwrites the file; fails the calling test when it cannot.
inline void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

} // namespace quorvane
