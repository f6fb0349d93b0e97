/*
 * Starts the simulator with the caller's arguments plus --exit-with-parent, and takes the first
 * standard-output line as its device path. Standard error is gathered as report lines. readReports
 * is the single place that drains standard error, and reports, waitForReport and command all go
 * through it. command notes the report count before writing, so that only answers arriving after
 * the command can match.
 */
#include "support/SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QtTest>

namespace quorvane {

SimulatorProcess::SimulatorProcess(const QStringList &arguments)
{
    m_process.setProgram(program());
    m_process.setArguments(arguments + QStringList{QStringLiteral("--exit-with-parent")});
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_startError = m_process.errorString();
        return;
    }
    // Waits up to five seconds, in 50 ms steps, for a whole line, and stops early if the process
    // has already ended.
    QDeadlineTimer deadline(5000);
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(50);
    if (m_process.canReadLine()) {
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return;
    }
    // On failure, the simulator's own messages so far go into the start error.
    readReports();
    m_startError = QStringLiteral("no device path; the simulator said: ") + m_reports.join(u'|');
}

SimulatorProcess::~SimulatorProcess()
{
    // Asked to stop first, so it removes its device link; killed if it does not.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

QString SimulatorProcess::program()
{
    return QStringLiteral(QUORVANE_METER_SIM);
}

void SimulatorProcess::readReports()
{
    // An unfinished last line stays in m_partial until its newline arrives: "ab\ncd" gives the
    // report "ab" and keeps "cd".
    m_partial += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_reports << QString::fromLocal8Bit(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
}

QStringList SimulatorProcess::reports()
{
    readReports();
    return m_reports;
}

QString SimulatorProcess::waitForReport(const QString &prefix, qsizetype from, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readReports();
        for (qsizetype i = from; i < m_reports.size(); ++i)
            if (m_reports[i].startsWith(prefix))
                return m_reports[i];
        // The deadline is checked only after a scan, so a report that is already there is found
        // even with a timeout of zero.
        if (deadline.hasExpired())
            return QString();
        // Keeps the test's own event loop (its windows and ports) running meanwhile.
        QTest::qWait(10);
    }
}

bool SimulatorProcess::command(const QString &line, const QString &answerPrefix, int timeoutMs)
{
    const qsizetype from = reportCount();
    // With no prefix given, "set speed 5" waits for a report starting with "set:".
    const QString prefix = answerPrefix.isEmpty() ? line.section(u' ', 0, 0) + u':' : answerPrefix;
    m_process.write(line.toLocal8Bit() + '\n');
    return !waitForReport(prefix, from, timeoutMs).isEmpty();
}

} // namespace quorvane
