#pragma once
// The meter's end of the serial line: the master side of a pseudo-terminal whose
// slave device the program opens. Writes never block: bytes the line cannot take
// yet wait in a bounded queue, and live frames are dropped while it is backed up,
// as a meter's frames are lost when nobody listens. A program that ended without
// closing the device (a crash) leaves it locked for exclusive use; the line
// notices and lifts that lock, so the next program can open the device.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace quorvane::sim {

class MeterLine : public QObject {
    Q_OBJECT
public:
    // Bytes that may wait for a slow or absent reader before commands are refused.
    static constexpr qsizetype QueueLimit = qsizetype(8) << 20;
    // How often a lock without a holder is looked for.
    static constexpr int LockCheckMs = 1000;

    explicit MeterLine(QObject *parent = nullptr);
    ~MeterLine() override;

    // Opens the pair in raw mode at 9600 baud. The slave stays open here too, so
    // a program that closes and reopens the device finds the line as it left it.
    bool open(QString *error);
    QString devicePath() const { return m_path; }

    // A live frame; false when it was dropped because earlier bytes still wait.
    bool sendFrame(const QByteArray &frame);
    // Bytes that must arrive whole and in order; false when the queue is full.
    bool send(const QByteArray &bytes);
    qsizetype pending() const { return m_queue.size(); }

signals:
    // Bytes the program wrote to the device.
    void received(const QByteArray &bytes);
    // Everything queued has gone into the line.
    void drained();
    // Something worth telling the user about the line.
    void note(const QString &text);

private:
    void flush();
    void readProgram();
    void liftStaleLock();

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QByteArray m_queue;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer m_lockCheck;
    bool m_holderNoted = false; // the lock's holder has been noted
};

} // namespace quorvane::sim
