#pragma once
// The window's publishing choices as kept in the settings file: on or off, the
// broker, the prefix, the user and, for TLS, the certificate authority that
// signed the broker's certificate. The password is never among them: it lives in
// the desktop's keyring, under passwordKey().

#include "mqtt/BrokerAddress.h"

#include <QString>

#include <optional>

class QSettings;

namespace quorvane {

struct PublishSettings {
    bool enabled = false;
    QString broker; // mqtt://HOST[:PORT] or mqtts://HOST[:PORT]
    QString prefix;
    QString user;
    QString caFile; // mqtts only; empty: the system's certificate authorities

    static PublishSettings load(const QSettings &settings);
    void save(QSettings &settings) const;

    // The broker and prefix as one address; nothing, with the reason, when they do not make one.
    std::optional<BrokerAddress> address(QString *problem = nullptr) const;
    // Where the keyring keeps the password of this user at this broker.
    QString passwordKey() const;
};

} // namespace quorvane
