#pragma once
// The real quorvane-meter-sim, started for one test: knows the device it plays
// on, sends console commands and waits for their answers. The process is
// stopped when the object goes, and also ends by itself if the test process dies.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorvane {

class SimulatorProcess {
public:
    explicit SimulatorProcess(const QStringList &arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Path of the built simulator.
    static QString program();

    // The device path from the first line of output; empty when the start failed.
    QString devicePath() const { return m_device; }
    // What went wrong at the start, with the simulator's own messages.
    QString startError() const { return m_startError; }

    // Sends the line and waits for the answer that starts with `answerPrefix`
    // (by default the command's first word and a colon).
    bool command(const QString &line, const QString &answerPrefix = QString(), int timeoutMs = 5000);
    // Waits for a line of the console output, written after line number `from`,
    // that starts with `prefix`; returns it, or an empty text on time-out.
    QString waitForReport(const QString &prefix, qsizetype from = 0, int timeoutMs = 5000);
    QStringList reports();
    qsizetype reportCount() { return reports().size(); }

    void closeInput() { m_process.closeWriteChannel(); }
    QProcess &process() { return m_process; }

private:
    void readReports();

    QProcess m_process;
    QString m_device;
    QString m_startError;
    QByteArray m_partial;
    QStringList m_reports;
};

} // namespace quorvane
