#pragma once
// Lines typed on standard input, one signal per line. The end of the input is
// only reported: a simulator started in the background keeps running.

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace quorvane::sim {

class ConsoleInput : public QObject {
    Q_OBJECT
public:
    explicit ConsoleInput(int fd = 0, QObject *parent = nullptr);

signals:
    void lineRead(const QString &line);
    void ended();

private:
    void readAvailable();

    int m_fd;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_partial;
};

} // namespace quorvane::sim
