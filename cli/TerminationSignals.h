#pragma once
// Turns SIGINT and SIGTERM into a Qt signal, so a command ends through its
// event loop, between two handlers, and never in the middle of writing a line.
// Only one instance may exist at a time; the default handling returns with its end.

#include <QObject>

class QSocketNotifier;

namespace quorvane {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorvane
