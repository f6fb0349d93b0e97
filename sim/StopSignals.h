#pragma once
// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal, so the simulator stops
// through its event loop and cleans up (the device link) instead of dying.
// SIGPIPE is ignored: a console that went away must not kill the line.

#include <QObject>

class QSocketNotifier;

namespace quorvane::sim {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // Asks the system to send SIGTERM when the parent process ends (Linux only).
    static bool stopWithParent();

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorvane::sim
