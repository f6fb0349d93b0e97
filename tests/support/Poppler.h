#pragma once
// Reads printed PDFs back with poppler's tools (pdftotext, pdfimages), which
// scripts/install-deps.sh installs: a missing tool stops the test at once.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace quorvane {

// Standard output of one of poppler's tools; empty when it failed.
inline QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s is missing: scripts/install-deps.sh installs poppler-utils", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace quorvane
