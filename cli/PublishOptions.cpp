/*
 * Reads the broker options into MqttSettings and builds RecordPublishing, which owns the MQTT
 * client and the reading publisher for one recording. fromParser is the only way to make one: it
 * refuses broker options without --publish and parses the address, then brokerSettings checks the
 * user, password, CA file and --insecure against it. The constructor sets a retained offline
 * status as the client's will. attach then starts the client for a session, and finish, also
 * called by the destructor, runs only once. Messages go to the given device with a "quorvane-cli:
 * " prefix.
 */
#include "cli/PublishOptions.h"

#include "common/FileName.h"
#include "common/OutputFile.h"

#include <QFile>

namespace quorvane {

namespace {

// Each option name is written once here, so the option definitions and the isSet and value calls
// use the same spelling.
const QString Publish = QStringLiteral("publish");
const QString User = QStringLiteral("user");
const QString PasswordFile = QStringLiteral("password-file");
const QString CaFile = QStringLiteral("ca-file");
const QString Insecure = QStringLiteral("insecure");

void say(QIODevice &messages, const QString &text)
{
    // Each message is a single line, encoded in the local 8-bit encoding.
    messages.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// The first line of the file, without its line end.
std::optional<QString> readPassword(const QString &path, QString &problem)
{
    QFile file;
    if (QString reason; !FileName::openToRead(file, path, reason)) {
        problem = QStringLiteral("--password-file: cannot read %1: %2").arg(OutputFile::shown(path), reason);
        return std::nullopt;
    }
    // At most 4096 bytes are read, so a longer first line is cut at that length. For example,
    // "secret\r\nrest" yields "secret".
    QByteArray line = file.read(4096);
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    // Removing a trailing CR makes a file with Windows line endings give the same password.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        problem = QStringLiteral("--password-file: %1 holds no password on its first line").arg(path);
        return std::nullopt;
    }
    // The bytes are decoded as UTF-8; spaces at either end are kept as part of the password.
    return QString::fromUtf8(line);
}

} // namespace

QList<QCommandLineOption> brokerOptions()
{
    return {
        QCommandLineOption(User,
                           QStringLiteral("the user to log in to the broker as (also USER@ in the address)"),
                           QStringLiteral("USER")),
        QCommandLineOption(
            PasswordFile,
            QStringLiteral("the file whose first line is the broker password; without it the "
                           "password comes from QUORVANE_MQTT_PASSWORD, never from the command "
                           "line"),
            QStringLiteral("FILE")),
        QCommandLineOption(CaFile,
                           QStringLiteral("with mqtts://, the certificate authority (PEM) that signed the "
                                          "broker's certificate (default: the system's)"),
                           QStringLiteral("FILE")),
        QCommandLineOption(Insecure,
                           QStringLiteral("with mqtts://, do not check the broker's certificate (said "
                                          "at every start)")),
    };
}

QList<QCommandLineOption> publishOptions()
{
    QList<QCommandLineOption> options{QCommandLineOption(
        Publish,
        QStringLiteral("also publish each sample to an MQTT broker, on PREFIX/reading, with PREFIX/status "
                       "retained; mqtts:// for TLS"),
        QStringLiteral("mqtt://[USER@]HOST[:PORT]/PREFIX"))};
    // --publish comes first, followed by the broker options shared with subscribe.
    return options + brokerOptions();
}

std::optional<MqttSettings> brokerSettings(const BrokerAddress &address, const QCommandLineParser &parser,
                                           QIODevice &messages, QString &problem)
{
    MqttSettings s;
    s.host = address.host;
    s.port = address.port;
    s.tls = address.tls;
    s.user = address.user;
    if (parser.isSet(User)) {
        const QString user = parser.value(User);
        if (user.isEmpty()) {
            problem = QStringLiteral("--user: the user is empty");
            return std::nullopt;
        }
        if (!s.user.isEmpty() && s.user != user) {
            problem = QStringLiteral("--user %1 and the address's user %2 differ: give one of them")
                          .arg(user, s.user);
            return std::nullopt;
        }
        s.user = user;
    }
    // A password file takes precedence; QUORVANE_MQTT_PASSWORD is read only when --password-file
    // is absent.
    if (parser.isSet(PasswordFile)) {
        const std::optional<QString> password = readPassword(parser.value(PasswordFile), problem);
        if (!password)
            return std::nullopt;
        s.password = *password;
    } else if (qEnvironmentVariableIsSet(PasswordVariable)) {
        s.password = qEnvironmentVariable(PasswordVariable);
    }
    // Any password, from either source, needs a user; the message names whichever source supplied
    // it.
    if (!s.password.isNull() && s.user.isEmpty()) {
        problem = parser.isSet(PasswordFile)
                      ? QStringLiteral("--password-file needs a user: --user USER or mqtt://USER@HOST/...")
                      : QStringLiteral("%1 is set but no user is given: --user USER or mqtt://USER@HOST/...")
                            .arg(QLatin1StringView(PasswordVariable));
        return std::nullopt;
    }
    if (!address.tls && (parser.isSet(CaFile) || parser.isSet(Insecure))) {
        problem = QStringLiteral("--%1 goes with an mqtts:// address only")
                      .arg(parser.isSet(CaFile) ? CaFile : Insecure);
        return std::nullopt;
    }
    if (parser.isSet(CaFile)) {
        s.caFile = parser.value(CaFile);
        QFile ca;
        // The file is opened only to show that it is readable before any connection is tried; the
        // QFile is dropped, and only the path goes into the settings.
        if (QString reason; !FileName::openToRead(ca, s.caFile, reason)) {
            problem =
                QStringLiteral("--ca-file: cannot read %1: %2").arg(OutputFile::shown(s.caFile), reason);
            return std::nullopt;
        }
    }
    // --insecure is not refused here when --ca-file is also given.
    s.insecure = parser.isSet(Insecure);
    // The warning is written each time settings are built with --insecure.
    if (s.insecure)
        say(messages, QStringLiteral("warning: --insecure: the broker's certificate is not checked; anyone "
                                     "between here and %1 can read and change what is sent")
                          .arg(address.host));
    return s;
}

RecordPublishing::RecordPublishing(const BrokerAddress &address, const MqttSettings &settings,
                                   QIODevice &messages)
    : m_address(address), m_messages(messages)
{
    // The settings are copied so the caller's stay unchanged. Under MQTT's will rule, the broker
    // publishes this retained offline status on the status topic if the client goes away without a
    // normal disconnect.
    MqttSettings s = settings;
    s.willTopic = ReadingPublisher::statusTopic(address.topic);
    s.willPayload = ReadingPublisher::offlineStatus();
    s.willRetain = true;
    // The publisher is given a reference to the client. Because m_publisher is declared after
    // m_client, it is destroyed first and never outlives the client.
    m_client = std::make_unique<MqttClient>(s);
    m_publisher = std::make_unique<ReadingPublisher>(*m_client, address.topic);
    // The publisher is the connection's context object, so the connection ends when the publisher
    // is destroyed.
    QObject::connect(m_publisher.get(), &ReadingPublisher::notice, m_publisher.get(),
                     [this](const QString &text) { say(m_messages, text); });
}

RecordPublishing::~RecordPublishing()
{
    // Calling finish here sends the remaining readings even when the owner never called it; the
    // m_finished flag makes a second call a no-op.
    finish();
}

std::unique_ptr<RecordPublishing> RecordPublishing::fromParser(const QCommandLineParser &parser,
                                                               QIODevice &messages, QString &problem)
{
    // Without --publish the result is null. `problem` stays empty unless some broker option was
    // given anyway, which is how the caller tells "not publishing" from "wrong options".
    if (!parser.isSet(Publish)) {
        for (const QString &name : {User, PasswordFile, CaFile, Insecure}) {
            if (parser.isSet(name)) {
                problem = QStringLiteral("--%1 goes with --publish").arg(name);
                return nullptr;
            }
        }
        return nullptr;
    }
    QString why;
    const std::optional<BrokerAddress> address =
        BrokerAddress::parse(parser.value(Publish), BrokerAddress::Use::Publish, &why);
    if (!address) {
        problem = QStringLiteral("--publish: ") + why;
        return nullptr;
    }
    const std::optional<MqttSettings> settings = brokerSettings(*address, parser, messages, problem);
    if (!settings)
        return nullptr;
    // Plain new is used because the constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<RecordPublishing>(new RecordPublishing(*address, *settings, messages));
}

void RecordPublishing::attach(LiveSession &session)
{
    // The publisher is attached to the session before the client starts. A failed start is only
    // reported, and the recording goes on.
    m_publisher->attach(session);
    QString problem;
    if (!m_client->start(&problem))
        say(m_messages,
            QStringLiteral("broker: %1; the readings are recorded but not published").arg(problem));
    else
        say(m_messages, QStringLiteral("publishing to %1").arg(m_address.display()));
}

void RecordPublishing::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // finish reports false when readings remain. waiting() gives their count and FinishLimitMs /
    // 1000 the limit in whole seconds, so a 2000 ms limit shows as 2.
    if (!m_publisher->finish())
        say(m_messages,
            QStringLiteral("broker: %1 reading(s) not sent, the broker did not take them within %2 s")
                .arg(m_publisher->waiting())
                .arg(ReadingPublisher::FinishLimitMs / 1000));
}

} // namespace quorvane
