/*
 * Reads and writes the password asynchronously through QtKeychain jobs under one service name.
 * Each job deletes itself after finishing and reports only through the given callback: a password
 * and an error text for reads, an error text for writes.
 */
#include "app/KeychainPasswordStore.h"

#include <qt6keychain/keychain.h>

namespace quorvane {

namespace {

const QString Service = QStringLiteral("Quorvane");

} // namespace

void KeychainPasswordStore::read(const QString &key,
                                 std::function<void(const QString &, const QString &)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(Service);
    job->setAutoDelete(true);
    job->setKey(key);
    // A missing entry counts as an empty password with no error, so nothing stored is not a
    // failure. Any other error gives an empty password and the job's message.
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *finished) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (read->error() == QKeychain::NoError)
            done(read->textData(), QString());
        else if (read->error() == QKeychain::EntryNotFound)
            done(QString(), QString());
        else
            done(QString(), read->errorString());
    });
    job->start();
}

void KeychainPasswordStore::write(const QString &key, const QString &password,
                                  std::function<void(const QString &)> done)
{
    auto *job = new QKeychain::WritePasswordJob(Service);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job *finished) {
        // An empty string means the write succeeded.
        done(finished->error() == QKeychain::NoError ? QString() : finished->errorString());
    });
    job->start();
}

} // namespace quorvane
