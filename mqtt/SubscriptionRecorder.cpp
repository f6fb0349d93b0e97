/*
 * Sorts a batch of subscribed messages into per-meter recording files. A reading topic gives the
 * meter prefix, the payload is parsed and checked, and the meter's last sequence number per run
 * drops repeats and reports gaps. Status messages become notices, and anything else is counted as
 * skipped. Lines are gathered per file during the loop, and each file gets a single append at the
 * end.
 */
#include "mqtt/SubscriptionRecorder.h"

#include "mqtt/ReadingMessage.h"
#include "mqtt/TopicFileName.h"
#include "recording/FileAppender.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvane {

SubscriptionRecorder::SubscriptionRecorder(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{
}

QString SubscriptionRecorder::shownTopic(const QString &topic)
{
    constexpr qsizetype Longest = 200;
    QString shown;
    for (const QChar c : topic.left(Longest)) {
        // C0 controls, DEL and C1 controls become \xNN, so a tab gives \x09. The cut comes before
        // escaping, so the result can run past 200 characters.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    if (topic.size() > Longest)
        shown += QStringLiteral("...");
    return shown;
}

QHash<QString, QString> SubscriptionRecorder::files() const
{
    QHash<QString, QString> result;
    for (auto it = m_meters.cbegin(); it != m_meters.cend(); ++it)
        result.insert(it.key(), it->file);
    return result;
}

SubscriptionRecorder::Meter *SubscriptionRecorder::meterFor(const QString &topic, const QString &prefix)
{
    // The returned pointer lives in m_meters and holds only until the hash changes; take() uses it
    // within one message.
    auto it = m_meters.find(prefix);
    if (it != m_meters.end())
        return &*it;
    QString problem;
    const std::optional<QString> name = TopicFileName::fileName(prefix, &problem);
    // A failed name is not remembered, so every message under that prefix brings the notice again.
    if (!name) {
        emit notice(QStringLiteral("skipped a message on '%1': %2").arg(shownTopic(topic), problem));
        return nullptr;
    }
    Meter meter;
    meter.file = QDir(m_folder).filePath(*name);
    emit notice(QStringLiteral("%1: recording into %2").arg(shownTopic(prefix), meter.file));
    return &*m_meters.insert(prefix, meter);
}

void SubscriptionRecorder::take(const QList<MqttMessage> &messages)
{
    // The lines each file gets from this batch, files in the order first met.
    QList<QString> order;
    QHash<QString, QByteArray> lines;
    QHash<QString, qint64> lineCounts;

    for (const MqttMessage &message : messages) {
        const std::optional<QString> prefix = TopicFileName::readingPrefix(message.topic);
        if (!prefix) {
            const QString status = u'/' + QLatin1StringView(TopicFileName::StatusLevel);
            // A well-formed online or offline status is news, not a skip. A larger payload, JSON
            // that is not an object, or another status value falls through to the skip below.
            if (message.topic.endsWith(status) && message.payload.size() < 1024) {
                const QJsonObject o = QJsonDocument::fromJson(message.payload).object();
                const QString state = o.value(QStringLiteral("status")).toString();
                if (state == u"online" || state == u"offline") {
                    const QString version = o.value(QStringLiteral("version")).toString().left(40);
                    emit notice(QStringLiteral("%1: %2%3")
                                    .arg(shownTopic(message.topic.chopped(status.size())), state,
                                         version.isEmpty() ? QString() : u' ' + shownTopic(version)));
                    continue;
                }
            }
            ++m_counts.skipped;
            emit notice(
                QStringLiteral("skipped a message on '%1': not a meter's reading topic (PREFIX/reading)")
                    .arg(shownTopic(message.topic)));
            continue;
        }
        QString problem;
        const std::optional<ReadingMessage> reading = parseReadingMessage(message.payload, &problem);
        if (!reading) {
            ++m_counts.skipped;
            emit notice(QStringLiteral("skipped a message on '%1': not a reading: %2")
                            .arg(shownTopic(message.topic), problem));
            continue;
        }
        Meter *meter = meterFor(message.topic, *prefix);
        if (!meter) {
            ++m_counts.skipped;
            continue;
        }

        auto known = meter->runs.find(reading->run);
        // A sequence at or below the last one written for this run is a repeat: with 5 last
        // written, 5 again is a duplicate.
        if (known != meter->runs.end() && reading->sequence <= *known) {
            ++m_counts.duplicates;
            continue;
        }
        // A run not seen before starts at 0 and skips the gap check, so its first message is
        // written whatever its number.
        if (known == meter->runs.end()) {
            if (!meter->lastRun.isEmpty())
                emit notice(QStringLiteral("%1: the publisher started again").arg(shownTopic(*prefix)));
            known = meter->runs.insert(reading->run, 0);
        } else if (reading->sequence > *known + 1) {
            emit notice(
                QStringLiteral("%1: %2 reading(s) missing before reading %3 (never reached the broker)")
                    .arg(shownTopic(*prefix))
                    .arg(reading->sequence - *known - 1)
                    .arg(reading->sequence));
        }
        *known = reading->sequence;
        meter->lastRun = reading->run;

        if (!lines.contains(meter->file))
            order.append(meter->file);
        lines[meter->file] += reading->line;
        ++lineCounts[meter->file];
    }

    // When the append fails, every line that file got from this batch counts as failed.
    for (const QString &file : std::as_const(order)) {
        const AppendResult written = FileAppender::appendLine(file, lines.value(file));
        const qint64 count = lineCounts.value(file);
        if (written.ok) {
            m_counts.written += count;
        } else {
            m_counts.failed += count;
            emit notice(QStringLiteral("cannot write %1: %2 (%3 reading(s) lost)")
                            .arg(file, written.reason)
                            .arg(count));
        }
    }
}

} // namespace quorvane
