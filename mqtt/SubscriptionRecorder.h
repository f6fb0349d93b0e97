#pragma once
// The subscriber's writer: each meter's readings into its own recording file in
// one folder, the line of each message exactly as the meter's recorder wrote it.
// A repeat (a QoS 1 resend, known by its run and sequence number) is written
// once; a message that is not a reading is skipped with a warning naming its
// topic; nothing is ever written outside the folder.

#include "mqtt/MqttClient.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace quorvane {

class SubscriptionRecorder : public QObject {
    Q_OBJECT
public:
    struct Counts {
        qint64 written = 0;
        qint64 duplicates = 0;
        qint64 skipped = 0; // not readings
        qint64 failed = 0;  // readings whose file could not be written
    };

    explicit SubscriptionRecorder(QString folder, QObject *parent = nullptr);

    // Writes the readings among `messages`, in order; all the lines a file gets
    // from one batch go to the disk in one write.
    void take(const QList<MqttMessage> &messages);

    const Counts &counts() const { return m_counts; }
    // The files written so far, by meter prefix.
    QHash<QString, QString> files() const;

    // A topic as it can be shown on a terminal: control characters as \xNN, cut
    // after 200 characters.
    static QString shownTopic(const QString &topic);

signals:
    // A warning or a piece of news, naming the topic or the meter.
    void notice(const QString &text);

private:
    struct Meter {
        QString file;                 // the full path
        QHash<QString, quint64> runs; // the last sequence number written, per publisher run
        QString lastRun;
    };

    Meter *meterFor(const QString &topic, const QString &prefix);

    QString m_folder;
    QHash<QString, Meter> m_meters;
    Counts m_counts;
};

} // namespace quorvane
