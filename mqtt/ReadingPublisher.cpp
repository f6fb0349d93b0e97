/*
 * Turns each sample line of a live session into a numbered reading message and sends it through
 * the MQTT client. Messages wait in a bounded queue, move into m_inFlight when pump() publishes
 * them, and leave when the client reports delivery. Connection signals drive the notices and the
 * retained online status. finish() runs a local event loop until everything is acknowledged and
 * the offline status is delivered, or until the limit passes.
 */
#include "mqtt/ReadingPublisher.h"

#include "common/Version.h"
#include "mqtt/ReadingMessage.h"
#include "recording/RecordingFile.h"
#include "session/LiveSession.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

namespace quorvane {

namespace {

// The 64-bit random number is written as hex and padded with zeros to 16 characters, so every run
// has the same length.
QString newRun()
{
    // Distinct for each start, so a subscriber never takes a new run's first
    // sequence numbers for repeats of the last run's.
    QRandomGenerator *random = QRandomGenerator::system();
    return QString::number(random->generate64(), 16).rightJustified(16, u'0');
}

} // namespace

ReadingPublisher::ReadingPublisher(MqttClient &client, QString prefix, qsizetype capacity, QObject *parent)
    : QObject(parent), m_client(client), m_prefix(std::move(prefix)), m_readingTopic(readingTopic(m_prefix)),
      m_statusTopic(statusTopic(m_prefix)), m_run(newRun()), m_queue(capacity),
      m_now([] { return QDateTime::currentDateTime(); })
{
    connect(&m_client, &MqttClient::connected, this, &ReadingPublisher::onConnected);
    connect(&m_client, &MqttClient::connectionFailed, this, &ReadingPublisher::onFailed);
    connect(&m_client, &MqttClient::delivered, this, &ReadingPublisher::onDelivered);
}

QString ReadingPublisher::statusTopic(const QString &prefix)
{
    return prefix + QStringLiteral("/status");
}

QString ReadingPublisher::readingTopic(const QString &prefix)
{
    return prefix + QStringLiteral("/reading");
}

QByteArray ReadingPublisher::onlineStatus()
{
    QJsonObject o{{QStringLiteral("status"), QStringLiteral("online")},
                  {QStringLiteral("version"), QString::fromLatin1(VersionText)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray ReadingPublisher::offlineStatus()
{
    QJsonObject o{{QStringLiteral("status"), QStringLiteral("offline")}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QDate ReadingPublisher::sampleDate(const QString &time, const QDateTime &now)
{
    const QTime stamped = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    QDate date = now.date();
    // A stamp more than an hour after the clock's time counts as the day before. Stamped 23:59:58
    // and seen at 00:00:03, secsTo gives -86395, so the date moves back. Stamped 10:00:05 and seen
    // at 10:00:03 gives -2, so it stays today. An unreadable stamp keeps today's date.
    if (stamped.isValid() && stamped.secsTo(now.time()) < -3600)
        date = date.addDays(-1);
    return date;
}

void ReadingPublisher::attach(LiveSession &session)
{
    auto currentLine = [&session] {
        return RecordingFile::line(RecordingFile::fromBoxes(session.boxes(), session.reading()));
    };
    // The line is written at the reception tick after the sample: while recording,
    // that is the one to publish, exactly as the file got it.
    connect(&session, &LiveSession::lineRecorded, this, [this, currentLine] { publishLine(currentLine()); });
    // Without recording, no line is written, so the line is rebuilt from the boxes at each sample.
    // While recording, this path stays silent and lineRecorded alone publishes, so no sample goes
    // out twice.
    connect(&session.readout(), &Readout::sampleTaken, this, [this, &session, currentLine] {
        if (!session.recording().isRecording())
            publishLine(currentLine());
    });
}

void ReadingPublisher::publishLine(const QByteArray &line)
{
    const std::optional<ReadingMessage> fields = readingFromLine(line);
    if (!fields)
        return;
    // The sequence number is committed only after the message builds, so a rejected line leaves no
    // gap for subscribers to report.
    const std::optional<QByteArray> message =
        buildReadingMessage(line, sampleDate(fields->time, m_now()), m_sequence + 1, m_run);
    if (!message)
        return;
    ++m_sequence;
    // Only the drop exactly one past those already told raises the notice, so the user hears once
    // per stretch of drops. onConnected() then catches m_droppedTold up.
    if (m_queue.push(*message) && m_queue.dropped() == m_droppedTold + 1)
        emit notice(QStringLiteral("broker: the queue holds %1 readings, its most: the oldest are dropped "
                                   "until the broker takes them again")
                        .arg(m_queue.capacity()));
    pump();
}

void ReadingPublisher::pump()
{
    if (!m_client.isConnected())
        return;
    while (m_inFlight.size() < InFlightLimit && !m_queue.isEmpty()) {
        // When the client refuses, the reading stays at the front and the loop stops, which keeps
        // the order. A reading is popped only once the client has taken it.
        const std::optional<int> mid = m_client.publish(m_readingTopic, m_queue.front());
        if (!mid)
            return;
        m_inFlight.insert(*mid);
        m_queue.pop();
    }
    checkFinished();
}

void ReadingPublisher::onConnected()
{
    // The news is given at the first connection and after a loss the user was told of.
    if (m_away || !m_everConnected) {
        const qint64 newlyDropped = m_queue.dropped() - m_droppedTold;
        QString text =
            m_everConnected ? QStringLiteral("broker: connected again") : QStringLiteral("broker: connected");
        if (waiting() > 0)
            text += QStringLiteral(", sending the %1 reading(s) that waited").arg(waiting());
        if (newlyDropped > 0)
            text += QStringLiteral("; %1 older reading(s) were dropped").arg(newlyDropped);
        m_droppedTold = m_queue.dropped();
        emit notice(text);
    }
    m_everConnected = true;
    m_away = false;
    // While finishing, online is not sent again, so it cannot replace the retained offline status.
    if (!m_finishing)
        m_client.publish(m_statusTopic, onlineStatus(), true);
    pump();
}

void ReadingPublisher::onFailed(const QString &reason, bool refused)
{
    // A refusal does not mend itself: it is said at every attempt.
    if (m_away && !refused)
        return;
    m_away = true;
    emit notice(m_everConnected
                    ? QStringLiteral("broker: connection lost (%1); readings wait until it is back, "
                                     "reconnecting")
                          .arg(reason)
                    : QStringLiteral("broker: cannot connect (%1); readings wait until it can, "
                                     "reconnecting")
                          .arg(reason));
}

void ReadingPublisher::onDelivered(int mid)
{
    if (mid == m_offlineMid)
        m_offlineDelivered = true;
    m_inFlight.remove(mid);
    pump();
    checkFinished();
}

void ReadingPublisher::checkFinished()
{
    if (!m_finishing || !m_queue.isEmpty() || !m_inFlight.isEmpty())
        return;
    // The offline status is published once, and only after every reading is acknowledged.
    if (m_offlineMid < 0 && m_client.isConnected()) {
        if (const std::optional<int> mid = m_client.publish(m_statusTopic, offlineStatus(), true))
            m_offlineMid = *mid;
    }
    if (m_offlineDelivered && m_finished)
        m_finished();
}

bool ReadingPublisher::finish(int limitMs)
{
    if (m_finishing)
        return waiting() == 0;
    m_finishing = true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // This quits the loop once checkFinished() sees the offline status delivered; otherwise the
    // timer quits it after limitMs.
    m_finished = [&loop] { loop.quit(); };
    limit.start(limitMs);
    checkFinished();
    if (!m_offlineDelivered)
        loop.exec();
    // It is cleared because it refers to the local loop, which is gone after return.
    m_finished = nullptr;
    m_client.stop();
    return waiting() == 0;
}

} // namespace quorvane
