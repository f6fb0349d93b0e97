#pragma once
// The broker options of quorvane-cli (--publish, --user, --password-file,
// --ca-file, --insecure) and the publisher they attach to a recording. The
// password never comes from the command line, which every user of the machine
// can read: it comes from QUORVANE_MQTT_PASSWORD or from a file.

#include "cli/CliCommand.h"
#include "mqtt/BrokerAddress.h"
#include "mqtt/MqttClient.h"
#include "mqtt/ReadingPublisher.h"

#include <QCommandLineParser>
#include <QIODevice>

#include <memory>
#include <optional>

namespace quorvane {

class LiveSession;

// --user, --password-file, --ca-file, --insecure: for publish and subscribe alike.
QList<QCommandLineOption> brokerOptions();
// --publish and the broker options, for the record command.
QList<QCommandLineOption> publishOptions();

inline constexpr const char *PasswordVariable = "QUORVANE_MQTT_PASSWORD";

// The client settings for `address` with the broker options on the command line;
// nothing, with what is wrong, for bad options. Says on `messages` that the
// certificate goes unchecked when --insecure is given.
std::optional<MqttSettings> brokerSettings(const BrokerAddress &address, const QCommandLineParser &parser,
                                           QIODevice &messages, QString &problem);

// Publishing of a recording, from the record command's options.
class RecordPublishing {
public:
    // Nothing when --publish is not given; nothing with `problem` set when the
    // options are wrong.
    static std::unique_ptr<RecordPublishing> fromParser(const QCommandLineParser &parser, QIODevice &messages,
                                                        QString &problem);
    ~RecordPublishing();

    // Connects and publishes every line the session records.
    void attach(LiveSession &session);
    // Sends what waits while the broker answers within two seconds, then
    // disconnects, and says what could not be sent.
    void finish();

    ReadingPublisher &publisher() { return *m_publisher; }

private:
    RecordPublishing(const BrokerAddress &address, const MqttSettings &settings, QIODevice &messages);

    BrokerAddress m_address;
    QIODevice &m_messages;
    std::unique_ptr<MqttClient> m_client;
    std::unique_ptr<ReadingPublisher> m_publisher;
    bool m_finished = false;
};

} // namespace quorvane
