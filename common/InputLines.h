#pragma once
// Lines from standard input (or any input) as they arrive, one signal per line,
// without blocking the event loop. A descriptor is watched for data and read as
// it signals; a read that finds nothing yet (EAGAIN) or is interrupted (EINTR) is
// no end: the input ends only when it is closed or fails. A last line without
// its line end still counts, unless it is blank.

#include <QByteArray>
#include <QObject>

#include <memory>

class QIODevice;
class QSocketNotifier;

namespace quorvane {

class InputLines : public QObject {
    Q_OBJECT
public:
    // Reads the descriptor `fd` (0: standard input), which stays open.
    explicit InputLines(int fd = 0, QObject *parent = nullptr);
    // Reads `device`: through its descriptor when it is a file that has one (a
    // terminal, a pipe), else as the device signals.
    explicit InputLines(QIODevice &device, QObject *parent = nullptr);
    ~InputLines() override;

    bool atEnd() const { return m_ended; }

    // Reads what the descriptor holds now (the notifier's handler; a test calls it
    // to read at a moment of its choice).
    void readAvailable();

signals:
    // A line without its line end.
    void lineRead(const QString &line);
    void ended();

private:
    void watch(int fd);
    void readDevice();
    void take(const QByteArray &bytes);
    void end();

    int m_fd = -1;
    QIODevice *m_device = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_partial;
    bool m_ended = false;
};

} // namespace quorvane
