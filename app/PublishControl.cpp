/*
 * Publishes the live readings to an MQTT broker when the user turns that on. askPublishing asks a
 * chain of questions, saves the answers in QSettings and a typed password in a PasswordStore, and
 * hands over to apply. apply drops any old connection, then builds an MqttClient with a
 * ReadingPublisher attached to the session. The password is either the one just typed or is read
 * asynchronously from the store, and a generation counter makes late store answers harmless.
 * statusChanged carries statusText whenever the client changes state, starts or stops. start
 * resumes publishing at launch if the saved settings say so, and finish or destruction ends it.
 */
#include "app/PublishControl.h"

#include "platform/Dialogs.h"

#include <QInputDialog>
#include <QLineEdit>

namespace quorvane {

namespace {

// The title of every question and message of the publish dialogs.
const QString Title = QStringLiteral("Publish");

} // namespace

PublishControl::PasswordPrompt PublishControl::maskedPrompt()
{
    // Cancel yields nullopt, so a cancelled prompt differs from an empty answer, which
    // askPublishing takes as keeping the stored password.
    return [](QWidget *parent, const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, Title, prompt, QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
}

// The saved settings are loaded here, but nothing connects until start or askPublishing.
PublishControl::PublishControl(LiveSession &session, Dialogs &dialogs, PasswordStore &passwords,
                               QSettings &settings, PasswordPrompt askPassword, QObject *parent)
    : QObject(parent), m_session(session), m_dialogs(dialogs), m_passwords(passwords), m_settings(settings),
      m_askPassword(std::move(askPassword)), m_current(PublishSettings::load(settings))
{
}

PublishControl::~PublishControl()
{
    stopPublishing();
}

QString PublishControl::statusText() const
{
    // Without a client the status is off; any state other than Connected or Off counts as
    // reconnecting.
    if (!m_client)
        return QStringLiteral("Broker: off");
    switch (m_client->state()) {
    case MqttClient::State::Connected:
        return QStringLiteral("Broker: connected");
    case MqttClient::State::Off:
        return QStringLiteral("Broker: off");
    default:
        return QStringLiteral("Broker: reconnecting");
    }
}

void PublishControl::start()
{
    // The empty password makes apply fetch the kept one from the store when a user is set.
    if (m_current.enabled)
        apply(QString());
}

void PublishControl::askPublishing(QWidget *parent)
{
    // The parent is kept for dialogs that callbacks raise later.
    m_parent = parent;
    PublishSettings next = m_current;
    // Cancel or Esc on any question leaves everything as it was; only No turns publishing off.
    const Dialogs::Answer publish =
        m_dialogs.messageBox(parent, QStringLiteral("Publish the readings to an MQTT broker?"),
                             Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    if (publish == Dialogs::Answer::Cancel)
        return;
    // No turns publishing off, saves that and disconnects; broker, prefix and user are kept.
    if (publish != Dialogs::Answer::Yes) {
        next.enabled = false;
        m_current = next;
        m_current.save(m_settings);
        stopPublishing();
        return;
    }
    const std::optional<QString> broker = m_dialogs.askText(
        parent, QStringLiteral("Broker: HOST or HOST:PORT (mqtts://HOST for TLS)"), Title, m_current.broker);
    // A cancelled or blank answer here or at a later question ends the chain with nothing saved or
    // changed.
    if (!broker || broker->trimmed().isEmpty())
        return;
    next.broker = *broker;
    const std::optional<QString> prefix = m_dialogs.askText(
        parent, QStringLiteral("Topic prefix of this meter (readings go to PREFIX/reading)"), Title,
        m_current.prefix.isEmpty() ? QStringLiteral("quorvane/meter1") : m_current.prefix);
    if (!prefix || prefix->trimmed().isEmpty())
        return;
    next.prefix = prefix->trimmed();
    const std::optional<QString> user = m_dialogs.askText(
        parent, QStringLiteral("User at the broker (empty for none)"), Title, m_current.user);
    if (!user)
        return;
    next.user = user->trimmed();
    QString problem;
    const std::optional<BrokerAddress> address = next.address(&problem);
    // The address is checked before anything is saved, so an unusable broker text changes nothing
    // and shows the reason.
    if (!address) {
        m_dialogs.messageBox(parent, QStringLiteral("Nothing changed: ") + problem, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
        return;
    }
    // The broker's certificate is always checked: against the site's own
    // authority when one is named, else against the system's.
    next.caFile.clear();
    if (address->tls) {
        const std::optional<QString> caFile = m_dialogs.askText(
            parent,
            QStringLiteral("Certificate authority file of the broker (empty: the system's authorities)"),
            Title, m_current.caFile);
        if (!caFile)
            return;
        next.caFile = caFile->trimmed();
    }
    QString password;
    // No user means no password question. A typed password is stored in the background and also
    // used at once, so a failed store only affects later runs.
    if (!next.user.isEmpty()) {
        const std::optional<QString> typed = m_askPassword(
            parent, QStringLiteral("Password of %1 (kept in the desktop's keyring; empty keeps the one kept)")
                        .arg(next.user));
        if (!typed)
            return;
        password = *typed;
        if (!password.isEmpty()) {
            m_passwords.write(next.passwordKey(), password, [this](const QString &error) {
                if (!error.isEmpty())
                    m_dialogs.messageBox(
                        m_parent,
                        QStringLiteral("The password cannot be kept in the desktop's keyring; it "
                                       "is used until the program ends."),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, error);
            });
        }
    }
    // Only a finished chain gets here: publishing is enabled, saved, and applied with the typed
    // password, which may be empty.
    next.enabled = true;
    m_current = next;
    m_current.save(m_settings);
    apply(password);
}

void PublishControl::apply(const QString &password)
{
    stopPublishing();
    const int generation = ++m_generation;
    // With no user, or with a password just typed, it connects at once; only a user without a
    // typed password waits for the store.
    if (m_current.user.isEmpty() || !password.isEmpty()) {
        connectWith(password);
        return;
    }
    m_passwords.read(m_current.passwordKey(), [this, generation](const QString &kept, const QString &error) {
        // An answer for an older apply, or one that comes after publishing was turned off, is
        // dropped. Example: two applies in a row make the generation 2, so the first read's
        // callback, holding 1, does nothing.
        if (generation != m_generation || !m_current.enabled)
            return;
        // A read error is shown, but the connection still goes ahead with whatever the store
        // returned.
        if (!error.isEmpty())
            m_dialogs.messageBox(
                m_parent,
                QStringLiteral("The broker password cannot be read from the desktop's keyring; "
                               "publishing goes on without one."),
                Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, error);
        connectWith(kept);
    });
}

void PublishControl::connectWith(const QString &password)
{
    const std::optional<BrokerAddress> address = m_current.address();
    // An address that does not parse ends this silently.
    if (!address)
        return;
    MqttSettings s;
    s.host = address->host;
    s.port = address->port;
    s.tls = address->tls;
    s.caFile = m_current.caFile;
    s.user = m_current.user;
    if (!m_current.user.isEmpty())
        s.password = password;
    // The retained will lets the broker itself mark the meter offline if the connection drops
    // without a clean finish.
    s.willTopic = ReadingPublisher::statusTopic(address->topic);
    s.willPayload = ReadingPublisher::offlineStatus();
    s.willRetain = true;
    // The publisher is built on the client, so the client is made first; stopPublishing resets
    // them in the opposite order.
    m_client = std::make_unique<MqttClient>(s);
    m_publisher = std::make_unique<ReadingPublisher>(*m_client, address->topic);
    m_publisher->attach(m_session);
    connect(m_client.get(), &MqttClient::stateChanged, this, [this] { emit statusChanged(statusText()); });
    QString problem;
    // A failed start is reported, and the new publisher and client are torn down again.
    if (!m_client->start(&problem)) {
        m_dialogs.messageBox(m_parent, QStringLiteral("Publishing cannot start."), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation, problem);
        stopPublishing();
        return;
    }
    emit statusChanged(statusText());
}

void PublishControl::stopPublishing()
{
    // Publisher and client are set and reset together here, so the publisher alone tells whether
    // publishing runs.
    if (!m_publisher)
        return;
    // The broker gets what waits, and "offline", while it answers at once.
    m_publisher->finish(ReadingPublisher::FinishLimitMs);
    m_publisher.reset();
    m_client.reset();
    emit statusChanged(statusText());
}

void PublishControl::finish()
{
    // The generation bump keeps a pending password read from reconnecting after finish.
    ++m_generation;
    stopPublishing();
}

} // namespace quorvane
