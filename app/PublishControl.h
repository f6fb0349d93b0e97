#pragma once
// The window's publishing: Option > Publish... asks for the broker, the prefix,
// the user (and the password, kept only in the keyring), on or off; the choice
// is kept in the settings and publishing follows it, at start-up too. The status
// line shows "Broker: connected", "Broker: reconnecting" or "Broker: off".

#include "mqtt/MqttClient.h"
#include "mqtt/PasswordStore.h"
#include "mqtt/PublishSettings.h"
#include "mqtt/ReadingPublisher.h"

#include <QObject>
#include <QSettings>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quorvane {

class Dialogs;
class LiveSession;

class PublishControl : public QObject {
    Q_OBJECT
public:
    // Asks for a password without showing it; nothing on Cancel.
    using PasswordPrompt = std::function<std::optional<QString>(QWidget *parent, const QString &prompt)>;
    static PasswordPrompt maskedPrompt();

    PublishControl(LiveSession &session, Dialogs &dialogs, PasswordStore &passwords, QSettings &settings,
                   PasswordPrompt askPassword, QObject *parent = nullptr);
    ~PublishControl() override;

    // At start-up: publishes when the settings say so.
    void start();
    // Option > Publish...
    void askPublishing(QWidget *parent);
    // The program ends: what waits goes while the broker answers within 2 s.
    void finish();

    const PublishSettings &settings() const { return m_current; }
    QString statusText() const;
    bool isPublishing() const { return m_publisher != nullptr; }

signals:
    void statusChanged(const QString &text);

private:
    void apply(const QString &password);
    void connectWith(const QString &password);
    void stopPublishing();

    LiveSession &m_session;
    Dialogs &m_dialogs;
    PasswordStore &m_passwords;
    QSettings &m_settings;
    PasswordPrompt m_askPassword;
    PublishSettings m_current;
    std::unique_ptr<MqttClient> m_client;
    std::unique_ptr<ReadingPublisher> m_publisher;
    QWidget *m_parent = nullptr;
    int m_generation = 0; // a keyring answer for an older choice is dropped
};

} // namespace quorvane
