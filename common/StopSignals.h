#pragma once
// Turns stop signals (SIGINT, SIGTERM, ...) into a Qt signal, so a program ends
// through its event loop, between two handlers, and never in the middle of
// writing a line. One instance at a time; destroying it restores the default handling.

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace quorvane {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void received(int signalNumber);

private:
    std::vector<int> m_numbers;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorvane
