#pragma once
// A connection to an MQTT broker through libmosquitto, run on a thread of its
// own so that nothing the network does (a lookup, a connect that hangs, a TLS
// handshake) holds up the caller's thread. It connects, and after a failure or
// a lost connection connects again after a growing delay, until stopped. Its
// signals arrive in the thread that made it; publish() may be called from there.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

struct mosquitto;
struct mosquitto_message;

namespace quorvane {

struct MqttMessage {
    QString topic;
    QByteArray payload;
};

struct MqttSettings {
    QString host;
    int port = 1883;
    // A client id the broker keeps a session under; empty lets the library make one.
    QString clientId;
    // false: the broker keeps the subscriptions and what arrives while we are away.
    bool cleanSession = true;
    QString user;
    QString password;
    bool tls = false;
    QString caFile; // empty: the system's certificate authorities
    bool insecure = false;
    QString willTopic; // the broker publishes the will when the connection ends uncleanly
    QByteArray willPayload;
    bool willRetain = false;
    // Subscribed at each connect, with QoS 1; empty subscribes to nothing.
    QString subscription;
    int keepAliveSeconds = 20;
    // A connect that has not been answered by then counts as failed.
    int connectTimeoutMs = 15000;
    // The wait before connect attempt `attempt` (1, 2, ...) after a failure.
    std::function<int(int attempt)> reconnectDelayMs;
};

class MqttClient : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Connecting, Connected, Reconnecting };
    Q_ENUM(State)

    // 1 s, doubled after each failed attempt, at most 30 s.
    static int growingDelayMs(int attempt);

    explicit MqttClient(MqttSettings settings, QObject *parent = nullptr);
    ~MqttClient() override;

    // Sets the client up and starts its thread. False, with the reason, when the
    // settings cannot be used (a CA file that cannot be read, say).
    bool start(QString *problem = nullptr);
    // Disconnects cleanly (the will is not published) and ends the thread.
    void stop();

    State state() const { return m_state; }
    bool isConnected() const { return m_connected.load(); }

    // Hands a QoS 1 message to the library, which sends it and sends it again
    // after a reconnect until the broker acknowledges it (delivered()). Its id,
    // or nothing when the library would not take it (not connected).
    std::optional<int> publish(const QString &topic, const QByteArray &payload, bool retain = false);

signals:
    void stateChanged(quorvane::MqttClient::State state);
    void connected();
    // An attempt failed or the connection was lost; the next attempt is on its way.
    // `refused`: the broker refused us or its certificate did not pass, which
    // trying again will not change.
    void connectionFailed(const QString &reason, bool refused);
    // The broker acknowledged the message with this id.
    void delivered(int messageId);
    // Messages on the subscription, in the order they arrived.
    void messagesArrived(const QList<quorvane::MqttMessage> &messages);

private:
    static void onConnect(mosquitto *, void *self, int rc);
    static void onDisconnect(mosquitto *, void *self, int rc);
    static void onPublish(mosquitto *, void *self, int mid);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *message);
    static void onLog(mosquitto *, void *self, int level, const char *text);

    void runLoop();
    bool waitOrStop(int milliseconds);
    void postState(State state);
    void postFailure(const QString &reason, bool refused);
    QString describe(int rc, int error);

    MqttSettings m_settings;
    mosquitto *m_mosq = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_stopping{false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    State m_state = State::Off; // as last announced in the caller's thread

    // Filled on the client's thread, emptied on the caller's.
    std::mutex m_inboxMutex;
    QList<MqttMessage> m_inbox;

    QByteArray m_refusal; // the broker's refusal or the TLS error of the last attempt
    bool m_refused = false;
    std::mutex m_logMutex;
};

} // namespace quorvane
