#pragma once
// Publishes each sample of a live session on PREFIX/reading (QoS 1) and the
// publisher's state on PREFIX/status (retained: online with the version while it
// runs, offline after). Readings taken while the broker is away wait in a bounded
// queue and go in order once it is back; finish() sends what waits, for a while.

#include "mqtt/MqttClient.h"
#include "mqtt/PublishQueue.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

#include <functional>

namespace quorvane {

class LiveSession;

class ReadingPublisher : public QObject {
    Q_OBJECT
public:
    // How long a stop waits for the broker to take what is queued.
    static constexpr int FinishLimitMs = 2000;
    // Readings handed to the library and not yet acknowledged, at most.
    static constexpr int InFlightLimit = 100;

    // `client` is set up (its will on PREFIX/status) and not yet started.
    ReadingPublisher(MqttClient &client, QString prefix, qsizetype capacity = PublishQueue::DayOfSamples,
                     QObject *parent = nullptr);

    // The will and the two status payloads, for the client's settings.
    static QString statusTopic(const QString &prefix);
    static QString readingTopic(const QString &prefix);
    static QByteArray onlineStatus();
    static QByteArray offlineStatus();

    // The clock that dates the samples (tests set one).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The date of a sample stamped `time` (HH:MM:SS) seen at `now`: a sample
    // stamped late in the evening and seen just after midnight is yesterday's.
    static QDate sampleDate(const QString &time, const QDateTime &now);

    // Publishes every sample of `session`: the line that went to the file while
    // it records, else the line it would have written.
    void attach(LiveSession &session);

    // One sample's recording line (with CR LF). A line without the recording
    // layout is not published.
    void publishLine(const QByteArray &line);

    // Sends what waits and the offline status, waiting for the broker at most
    // `limitMs`, then disconnects. True when nothing was left unsent.
    bool finish(int limitMs = FinishLimitMs);

    const QString &run() const { return m_run; }
    quint64 lastSequence() const { return m_sequence; }
    // Readings not yet acknowledged by the broker.
    qsizetype waiting() const { return m_queue.size() + m_inFlight.size(); }
    qint64 dropped() const { return m_queue.dropped(); }

signals:
    // Something the user should know: the broker lost or back, readings dropped.
    void notice(const QString &text);

private:
    void pump();
    void onConnected();
    void onFailed(const QString &reason, bool refused);
    void onDelivered(int mid);
    void checkFinished();

    MqttClient &m_client;
    QString m_prefix;
    QString m_readingTopic;
    QString m_statusTopic;
    QString m_run;
    PublishQueue m_queue;
    QSet<int> m_inFlight;
    quint64 m_sequence = 0;
    std::function<QDateTime()> m_now;

    bool m_everConnected = false;
    bool m_away = false;      // the broker is lost and the user has been told
    qint64 m_droppedTold = 0; // drops the user has been told of
    bool m_finishing = false;
    int m_offlineMid = -1; // the offline status, once handed over
    bool m_offlineDelivered = false;
    std::function<void()> m_finished;
};

} // namespace quorvane
