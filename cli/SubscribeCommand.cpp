/*
 * Runs the subscribe command. It checks the address, folder and broker options, subscribes with a
 * session the broker keeps, and passes every batch of arriving messages to a SubscriptionRecorder
 * that writes into the folder. A local event loop runs until a termination signal or a refusal
 * before the first connection; the connection handlers only print and track whether the link was
 * ever up or is currently away. After the loop the client is stopped, queued deliveries are
 * flushed, the counts are printed, and a failed write turns a clean stop into FileFailed.
 */
#include "cli/SubscribeCommand.h"

#include "cli/PublishOptions.h"
#include "common/StopSignals.h"
#include "mqtt/SubscriptionRecorder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <csignal>

namespace quorvane {

namespace {

const QString Name = QStringLiteral("subscribe");
const QString Folder = QStringLiteral("folder");
const QString ClientId = QStringLiteral("client-id");

void say(QIODevice &errors, const QString &text)
{
    errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// The same command in the same folder resumes the same session at the broker,
// which kept what arrived meanwhile.
QString stableClientId(const BrokerAddress &address, const QString &folder)
{
    // The key joins the broker's display form and the folder's absolute path, so a relative and a
    // full path to one folder give one id: "quorvane-sub-" plus the first 10 hex digits of the
    // SHA-256, 23 characters in all.
    const QByteArray key = (address.display() + u'\n' + QFileInfo(folder).absoluteFilePath()).toUtf8();
    return QStringLiteral("quorvane-sub-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(10));
}

int runSubscribe(const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    // value(0) gives an empty string when no address was given, so a missing address reaches parse
    // instead of an out-of-range access.
    const std::optional<BrokerAddress> address =
        BrokerAddress::parse(parser.positionalArguments().value(0), BrokerAddress::Use::Subscribe, &problem);
    if (!address)
        return badArguments(streams, Name, problem);
    if (!parser.isSet(Folder) || parser.value(Folder).isEmpty())
        return badArguments(streams, Name, QStringLiteral("the folder is missing (-d FOLDER)"));
    const QString folder = parser.value(Folder);
    std::optional<MqttSettings> settings = brokerSettings(*address, parser, streams.errors, problem);
    if (!settings)
        return badArguments(streams, Name, problem);

    // mkpath also succeeds when the folder already exists, so an existing folder is accepted as it
    // is.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        say(streams.errors, QStringLiteral("cannot make the folder %1").arg(folder));
        return FileFailed;
    }
    if (!QFileInfo(folder).isWritable()) {
        say(streams.errors, QStringLiteral("cannot write in the folder %1").arg(folder));
        return FileFailed;
    }

    // A given --client-id replaces the derived one; 65535 bytes is the longest string MQTT can
    // carry.
    settings->clientId = parser.isSet(ClientId) ? parser.value(ClientId) : stableClientId(*address, folder);
    if (settings->clientId.isEmpty() || settings->clientId.toUtf8().size() > 65535)
        return badArguments(streams, Name, QStringLiteral("--client-id: the id is empty or too long"));
    // cleanSession false asks the broker to keep the subscription and its queued messages under
    // this client id.
    settings->cleanSession = false;
    // '#' takes every level under it, the reading topics among them; any other
    // pattern names the meters' prefixes.
    settings->subscription =
        address->topic.endsWith(u'#') ? address->topic : address->topic + QStringLiteral("/reading");

    // All connections are made before client.start, so no signal from the start is missed.
    MqttClient client(*settings);
    SubscriptionRecorder recorder(folder);
    QEventLoop loop;
    // everConnected tells a first connection from a reconnection; away keeps repeated failures
    // during one outage to a single message.
    bool everConnected = false;
    bool away = false;
    QObject::connect(&client, &MqttClient::messagesArrived, &recorder, &SubscriptionRecorder::take);
    QObject::connect(&recorder, &SubscriptionRecorder::notice, &loop,
                     [&](const QString &text) { say(streams.errors, text); });
    QObject::connect(&client, &MqttClient::connected, &loop, [&] {
        say(streams.errors,
            QStringLiteral("%1 %2 (client id %3), recording into %4")
                .arg(everConnected ? QStringLiteral("connected again to") : QStringLiteral("subscribed to"),
                     address->display(), settings->clientId, folder));
        everConnected = true;
        away = false;
    });
    QObject::connect(&client, &MqttClient::connectionFailed, &loop, [&](const QString &reason, bool refused) {
        // A refusal before any connection ends the command with ConnectionFailed; later refusals
        // are only printed.
        if (refused && !everConnected) {
            say(streams.errors, QStringLiteral("cannot connect to %1: %2").arg(address->display(), reason));
            loop.exit(ConnectionFailed);
            return;
        }
        // While away, plain failures are silent but a refusal is still printed: a lost link, three
        // timeouts and one refusal give two messages.
        if (away && !refused)
            return;
        away = true;
        say(streams.errors, QStringLiteral("%1 %2: %3; trying again")
                                .arg(everConnected ? QStringLiteral("lost") : QStringLiteral("cannot reach"),
                                     address->display(), reason));
    });

    // Ctrl+C and SIGTERM both end the loop with Done.
    StopSignals termination({SIGINT, SIGTERM});
    QObject::connect(&termination, &StopSignals::received, &loop, [&](int) { loop.exit(Done); });

    // If the client cannot start, the loop is never entered and nothing is recorded.
    if (!client.start(&problem)) {
        say(streams.errors, problem);
        return ConnectionFailed;
    }
    int status = loop.exec();
    client.stop();
    // What arrived before the stop is written before the end.
    QCoreApplication::sendPostedEvents(&client);
    const SubscriptionRecorder::Counts &c = recorder.counts();
    say(streams.errors,
        QStringLiteral("stopped: %1 reading(s) written, %2 repeat(s) and %3 other message(s) skipped")
            .arg(c.written)
            .arg(c.duplicates)
            .arg(c.skipped));
    // Only a Done status becomes FileFailed; a ConnectionFailed exit keeps its own status.
    if (status == Done && c.failed > 0)
        status = FileFailed;
    return status;
}

} // namespace

CliCommand subscribeCommand()
{
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("record the readings meters publish to an MQTT broker, one file per meter");
    // The folder and client-id options come first, followed by the shared broker options.
    c.options =
        QList<QCommandLineOption>{
            QCommandLineOption({QStringLiteral("d"), Folder},
                               QStringLiteral("the folder the recording files go to (made when missing)"),
                               QStringLiteral("FOLDER")),
            QCommandLineOption(ClientId,
                               QStringLiteral("the id the broker keeps this subscriber's session under "
                                              "(default: made from the address and the folder)"),
                               QStringLiteral("ID")),
        } +
        brokerOptions();
    c.positionals = {{QStringLiteral("ADDRESS"),
                      QStringLiteral("mqtt://[USER@]HOST[:PORT]/PATTERN, or mqtts:// for TLS"),
                      {}}};
    c.description = QStringLiteral(
        "Subscribes to PATTERN/reading on the broker (QoS 1, a session the broker\n"
        "keeps, so readings published while this command is not running arrive when\n"
        "it runs again) and appends each meter's readings to its own recording file\n"
        "in FOLDER, exactly as the meter's own recorder writes them. PATTERN matches\n"
        "the meters' prefixes: site/+ records site/m1 and site/m2. The file of a\n"
        "meter is its prefix with '/' as '+', other characters than letters, digits,\n"
        "'-', '_' and '.' as %XX, and .txt: site/m1 goes to site+m1.txt.\n"
        "A reading that arrives twice is written once; a message that is not a\n"
        "reading is skipped with a warning naming its topic. Runs until Ctrl+C or\n"
        "SIGTERM. The password comes from QUORVANE_MQTT_PASSWORD or --password-file.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli subscribe mqtt://localhost/site/+ -d readings\n"
        "  QUORVANE_MQTT_PASSWORD=... quorvane-cli subscribe mqtts://ops@broker/plant/# -d plant\n");
    c.run = runSubscribe;
    c.exitStatuses = {
        {Done, QStringLiteral("stopped by Ctrl+C or SIGTERM, every reading written")},
        {BadArguments, QStringLiteral("bad arguments")},
        {ConnectionFailed, QStringLiteral("the broker refused the connection or its certificate")},
        {FileFailed, QStringLiteral("the folder or a meter's file cannot be written")},
    };
    return c;
}

} // namespace quorvane
