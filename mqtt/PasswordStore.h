#pragma once
// Where the window keeps the broker password: the desktop's keyring in the
// program, a map in tests. Answers may come later (the keyring asks a service),
// always through the callback and in the caller's thread.

#include <QString>

#include <functional>

namespace quorvane {

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // `done` gets the password kept under `key` (a null text when none is kept)
    // and, on failure, the reason.
    virtual void read(const QString &key,
                      std::function<void(const QString &password, const QString &error)> done) = 0;
    // `done` gets the reason on failure, an empty text on success.
    virtual void write(const QString &key, const QString &password,
                       std::function<void(const QString &error)> done) = 0;
};

} // namespace quorvane
