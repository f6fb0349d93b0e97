#pragma once
// The broker password in the desktop's keyring (Secret Service, KWallet, ...)
// through QtKeychain, under the service name "Quorvane". Never on the disk in
// the clear, never in the settings file.

#include "mqtt/PasswordStore.h"

namespace quorvane {

class KeychainPasswordStore : public PasswordStore {
public:
    void read(const QString &key, std::function<void(const QString &, const QString &)> done) override;
    void write(const QString &key, const QString &password,
               std::function<void(const QString &)> done) override;
};

} // namespace quorvane
