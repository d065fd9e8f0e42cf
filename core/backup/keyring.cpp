#include "keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace backup::keyring {

namespace {

QString service()
{
    return QCoreApplication::applicationName();
}

// The keyring answers asynchronously: the caller waits for its answer in a local event loop
// (a keyring may first ask the user to unlock it). Nothing is ever kept in a file instead.
void runJob(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop wait;
    QObject::connect(&job, &QKeychain::Job::finished, &wait, &QEventLoop::quit);
    job.start();
    wait.exec();
}

Access desktop()
{
    Access access;
    access.read = [](const QString& key) -> std::optional<QString> {
        QKeychain::ReadPasswordJob job(service());
        runJob(job, key);
        if (job.error() == QKeychain::EntryNotFound)
            return QString();
        if (job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    };
    access.write = [](const QString& key, const QString& secret) {
        QKeychain::WritePasswordJob job(service());
        job.setTextData(secret);
        runJob(job, key);
        return job.error() == QKeychain::NoError;
    };
    access.remove = [](const QString& key) {
        QKeychain::DeletePasswordJob job(service());
        runJob(job, key);
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    };
    return access;
}

Access& inUse()
{
    static Access access = desktop();
    return access;
}

} // namespace

const Access& current()
{
    return inUse();
}

void setAccess(Access access)
{
    inUse() = access.read ? std::move(access) : desktop();
}

} // namespace backup::keyring
