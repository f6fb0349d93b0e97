/*
 * Drives a libmosquitto client on its own thread and hands its events to the thread that owns the
 * object. start configures the handle and launches runLoop. runLoop connects and pumps the
 * library, and after each failure waits a delay from reconnectDelayMs before trying again. stop
 * sets m_stopping and joins the thread. The static callbacks run on the client's thread, share
 * state through atomics or under m_logMutex and m_inboxMutex, and reach the owner's thread only
 * through queued invocations, where every signal is emitted.
 */
#include "mqtt/MqttClient.h"

#include "common/FileName.h"

#include <QMetaObject>

#include <mosquitto.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace quorvane {

namespace {

void initLibrary()
{
    // call_once lets any number of clients share one library set-up, even when they start on
    // different threads.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

int MqttClient::growingDelayMs(int attempt)
{
    // The attempt is clamped to 1..6, so the waits run 1, 2, 4, 8 and 16 s, then 30 s because
    // 32000 is capped. An attempt of 0 or less also waits 1 s.
    const int step = qBound(1, attempt, 6);
    return qMin(1000 << (step - 1), 30000);
}

MqttClient::MqttClient(MqttSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    if (!m_settings.reconnectDelayMs)
        m_settings.reconnectDelayMs = growingDelayMs;
}

MqttClient::~MqttClient()
{
    // The thread must be joined before the handle it pumps is destroyed.
    stop();
    if (m_mosq)
        mosquitto_destroy(m_mosq);
}

bool MqttClient::start(QString *problem)
{
    auto fail = [&](const QString &why) {
        if (problem)
            *problem = why;
        if (m_mosq) {
            mosquitto_destroy(m_mosq);
            m_mosq = nullptr;
        }
        return false;
    };
    if (m_thread.joinable())
        return true;
    initLibrary();

    const QByteArray id = m_settings.clientId.toUtf8();
    // The object is passed as user data, which each static callback casts back from self. With no
    // id the library makes one up, but it refuses a null id with cleanSession false and leaves the
    // reason in errno.
    m_mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), m_settings.cleanSession, this);
    if (!m_mosq)
        return fail(QStringLiteral("cannot set up the MQTT client: %1").arg(errnoText(errno)));
    // Marks the handle as driven by the program's own thread, since runLoop calls mosquitto_loop
    // there while publish is called from the owner's thread.
    mosquitto_threaded_set(m_mosq, true);
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m_mosq, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &MqttClient::onDisconnect);
    mosquitto_publish_callback_set(m_mosq, &MqttClient::onPublish);
    mosquitto_message_callback_set(m_mosq, &MqttClient::onMessage);
    mosquitto_log_callback_set(m_mosq, &MqttClient::onLog);

    if (!m_settings.user.isEmpty()) {
        const QByteArray user = m_settings.user.toUtf8();
        const QByteArray password = m_settings.password.toUtf8();
        // A null password text sends no password at all, while a set but empty one is sent as
        // empty.
        if (mosquitto_username_pw_set(m_mosq, user.constData(),
                                      m_settings.password.isNull() ? nullptr : password.constData()) !=
            MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("the user name is not accepted"));
    }
    if (!m_settings.willTopic.isEmpty()) {
        const QByteArray topic = m_settings.willTopic.toUtf8();
        if (mosquitto_will_set(m_mosq, topic.constData(), int(m_settings.willPayload.size()),
                               m_settings.willPayload.constData(), 1,
                               m_settings.willRetain) != MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("the topic '%1' cannot take a message").arg(m_settings.willTopic));
    }
    if (m_settings.tls) {
        int rc = MOSQ_ERR_SUCCESS;
        if (!m_settings.caFile.isEmpty()) {
            const QByteArray path = FileName::encoded(m_settings.caFile);
            if (!FileName::isFile(m_settings.caFile) || ::access(path.constData(), R_OK) != 0)
                return fail(QStringLiteral("cannot read the CA file %1").arg(m_settings.caFile));
            rc = mosquitto_tls_set(m_mosq, path.constData(), nullptr, nullptr, nullptr, nullptr);
        } else {
            rc = mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        }
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(
                QStringLiteral("cannot set up TLS: %1").arg(QString::fromUtf8(mosquitto_strerror(rc))));
        if (m_settings.insecure) {
            // Neither the certificate's signature nor its name is checked.
            mosquitto_tls_opts_set(m_mosq, 0, nullptr, nullptr);
            mosquitto_tls_insecure_set(m_mosq, true);
        }
    }

    // The flag is cleared before the first postState, because its queued handler drops every state
    // but Off while the flag is set.
    m_stopping = false;
    postState(State::Connecting);
    m_thread = std::thread([this] { runLoop(); });
    return true;
}

void MqttClient::stop()
{
    if (!m_thread.joinable())
        return;
    {
        // Setting the flag under the mutex that waitOrStop waits with keeps the wake-up from
        // slipping between its check and its wait.
        std::lock_guard lock(m_waitMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_connected = false;
    // Off is emitted directly here. States still queued from the thread arrive later and are
    // dropped, because the stopping flag stays set.
    if (m_state != State::Off) {
        m_state = State::Off;
        emit stateChanged(m_state);
    }
}

std::optional<int> MqttClient::publish(const QString &topic, const QByteArray &payload, bool retain)
{
    if (!m_mosq || !m_connected.load())
        return std::nullopt;
    int mid = 0;
    const QByteArray name = topic.toUtf8();
    const int rc = mosquitto_publish(m_mosq, &mid, name.constData(), int(payload.size()), payload.constData(),
                                     1, retain);
    if (rc != MOSQ_ERR_SUCCESS)
        return std::nullopt;
    return mid;
}

bool MqttClient::waitOrStop(int milliseconds)
{
    std::unique_lock lock(m_waitMutex);
    // Returns true only when the whole wait has passed, and false as soon as stop is requested,
    // since wait_for returns the predicate's value.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return m_stopping.load(); });
}

void MqttClient::postState(State state)
{
    QMetaObject::invokeMethod(
        this,
        [this, state] {
            if (state != m_state && !(m_stopping.load() && state != State::Off)) {
                m_state = state;
                emit stateChanged(state);
            }
        },
        Qt::QueuedConnection);
}

void MqttClient::postFailure(const QString &reason, bool refused)
{
    QMetaObject::invokeMethod(
        this, [this, reason, refused] { emit connectionFailed(reason, refused); }, Qt::QueuedConnection);
}

// Prefers the text the callbacks recorded for this attempt, either a CONNACK refusal or a library
// error log line. The swap empties that text so it cannot be blamed on the next attempt.
QString MqttClient::describe(int rc, int error)
{
    QByteArray detail;
    {
        std::lock_guard lock(m_logMutex);
        detail.swap(m_refusal);
    }
    if (!detail.isEmpty())
        return QString::fromUtf8(detail);
    if (rc == MOSQ_ERR_ERRNO)
        return errnoText(error);
    if (rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_NO_CONN)
        return QStringLiteral("the connection was lost");
    return QString::fromUtf8(mosquitto_strerror(rc));
}

void MqttClient::runLoop()
{
    const QByteArray host = m_settings.host.toUtf8();
    int attempt = 0;
    bool firstAttempt = true;
    while (!m_stopping.load()) {
        const auto began = std::chrono::steady_clock::now();
        int rc = firstAttempt ? mosquitto_connect_async(m_mosq, host.constData(), m_settings.port,
                                                        m_settings.keepAliveSeconds)
                              : mosquitto_reconnect_async(m_mosq);
        int error = errno;
        firstAttempt = false;
        bool wasConnected = false;
        bool timedOut = false;
        while (rc == MOSQ_ERR_SUCCESS && !m_stopping.load()) {
            rc = mosquitto_loop(m_mosq, 100, 1);
            error = errno;
            wasConnected = wasConnected || m_connected.load();
            // The timeout only runs until CONNACK. With connectTimeoutMs at 15000, an attempt with
            // no answer after 15 s is abandoned, but a connection that is already up is kept
            // however long it lasts.
            if (rc == MOSQ_ERR_SUCCESS && !m_connected.load() &&
                std::chrono::steady_clock::now() - began >
                    std::chrono::milliseconds(m_settings.connectTimeoutMs)) {
                timedOut = true;
                break;
            }
        }
        if (m_stopping.load())
            break;
        m_connected = false;
        // A TLS or refusal code, or a refusal flagged by onConnect or onLog, marks the failure as
        // one that retrying will not cure. The flag is cleared for the next attempt.
        bool refused = rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_CONN_REFUSED;
        {
            std::lock_guard lock(m_logMutex);
            refused = refused || std::exchange(m_refused, false);
        }
        const QString reason = timedOut ? QStringLiteral("no answer from the broker") : describe(rc, error);
        postFailure(reason, refused);
        postState(State::Reconnecting);
        // After a working connection the first retry comes soon; failures in a
        // row wait longer and longer.
        attempt = wasConnected ? 1 : attempt + 1;
        // With the default delays that is 1, 2, 4, 8 and 16 s, then 30 s for every later failure
        // in a row.
        if (!waitOrStop(m_settings.reconnectDelayMs(attempt)))
            break;
    }

    if (m_connected.load()) {
        // A clean end: the broker drops the will. What is already sent stays sent.
        mosquitto_disconnect(m_mosq);
        const auto began = std::chrono::steady_clock::now();
        // Pumps the loop for up to a second so the DISCONNECT actually goes out, ending early once
        // mosquitto_loop stops returning success.
        while (mosquitto_loop(m_mosq, 50, 1) == MOSQ_ERR_SUCCESS &&
               std::chrono::steady_clock::now() - began < std::chrono::seconds(1)) {
        }
    }
    m_connected = false;
}

void MqttClient::onConnect(mosquitto *, void *self, int rc)
{
    auto *client = static_cast<MqttClient *>(self);
    // A non-zero code is the broker's CONNACK refusal. It is kept for describe, and m_connected
    // stays false, so runLoop still treats the attempt as failing.
    if (rc != 0) {
        std::lock_guard lock(client->m_logMutex);
        client->m_refusal = QByteArray("the broker refused the connection: ") + mosquitto_connack_string(rc);
        client->m_refused = true;
        return;
    }
    // The subscription is made again at every connect, so it still holds after a reconnect with a
    // clean session.
    if (!client->m_settings.subscription.isEmpty()) {
        const QByteArray pattern = client->m_settings.subscription.toUtf8();
        mosquitto_subscribe(client->m_mosq, nullptr, pattern.constData(), 1);
    }
    client->m_connected = true;
    client->postState(State::Connected);
    QMetaObject::invokeMethod(
        client, [client] { emit client->connected(); }, Qt::QueuedConnection);
}

void MqttClient::onDisconnect(mosquitto *, void *self, int)
{
    static_cast<MqttClient *>(self)->m_connected = false;
}

void MqttClient::onPublish(mosquitto *, void *self, int mid)
{
    auto *client = static_cast<MqttClient *>(self);
    QMetaObject::invokeMethod(
        client, [client, mid] { emit client->delivered(mid); }, Qt::QueuedConnection);
}

void MqttClient::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *client = static_cast<MqttClient *>(self);
    MqttMessage m{QString::fromUtf8(message->topic),
                  QByteArray(static_cast<const char *>(message->payload), message->payloadlen)};
    bool first = false;
    {
        std::lock_guard lock(client->m_inboxMutex);
        first = client->m_inbox.isEmpty();
        client->m_inbox.append(std::move(m));
    }
    // One wake-up per batch: the caller takes everything that came meanwhile.
    if (first) {
        QMetaObject::invokeMethod(
            client,
            [client] {
                QList<MqttMessage> batch;
                {
                    std::lock_guard lock(client->m_inboxMutex);
                    // Swapping under the lock empties the inbox, so the next message finds it
                    // empty and posts a new wake-up. Three messages that arrive before the owner
                    // runs are delivered as one list of three.
                    batch.swap(client->m_inbox);
                }
                if (!batch.isEmpty())
                    emit client->messagesArrived(batch);
            },
            Qt::QueuedConnection);
    }
}

void MqttClient::onLog(mosquitto *, void *self, int level, const char *text)
{
    // The library says why a TLS handshake failed only in its log.
    if (level != MOSQ_LOG_ERR || !text)
        return;
    auto *client = static_cast<MqttClient *>(self);
    std::lock_guard lock(client->m_logMutex);
    // Only the first error line since describe last emptied the text is kept. A refusal from
    // onConnect overwrites it.
    if (client->m_refusal.isEmpty())
        client->m_refusal = QByteArray(text);
    if (std::strstr(text, "certificate") || std::strstr(text, "SSL") || std::strstr(text, "TLS"))
        client->m_refused = true;
}

} // namespace quorvane
