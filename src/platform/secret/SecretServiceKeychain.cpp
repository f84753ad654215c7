#include "platform/secret/SecretServiceKeychain.h"

#include "platform/Log.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace lirwen {

namespace {

// Runs one started job to its end or the time-out and maps its outcome.
QCoro::Task<KeychainResult> finish(QKeychain::Job *job, std::chrono::milliseconds timeout, const char *operation,
    const QString &service, const QString &account)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    std::unique_ptr<QKeychain::Job> owner(job);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished) {
        Log::error(operation, QStringLiteral("Keychain operation timed out"), LogCategory::system,
            { { QStringLiteral("service"), service }, { QStringLiteral("account"), account } });
        // The job may still finish later; let it delete itself then.
        job->setAutoDelete(true);
        owner.release();
        co_return KeychainResult::timeout(QStringLiteral("The keychain did not answer in time."));
    }
    if (job->error() == QKeychain::NoError) {
        auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job);
        co_return KeychainResult::success(read ? read->binaryData() : QByteArray());
    }
    if (job->error() == QKeychain::EntryNotFound)
        co_return KeychainResult::notFound();
    Log::error(operation, QStringLiteral("Keychain operation failed"), LogCategory::system,
        { { QStringLiteral("service"), service }, { QStringLiteral("account"), account },
            { QStringLiteral("error"), job->errorString() } });
    co_return KeychainResult::failure(job->errorString());
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

QCoro::Task<KeychainResult> SecretServiceKeychain::read(QString service, QString account)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    co_return co_await finish(job, m_timeout, "read(service:account:)", service, account);
}

QCoro::Task<KeychainResult> SecretServiceKeychain::write(QString service, QString account, QByteArray data)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(data);
    co_return co_await finish(job, m_timeout, "write(service:account:data:)", service, account);
}

QCoro::Task<KeychainResult> SecretServiceKeychain::remove(QString service, QString account)
{
    // The Secret Service reports success for an absent item; look first so callers learn NotFound.
    const KeychainResult existing = co_await read(service, account);
    if (!existing.ok())
        co_return existing.status == KeychainResult::Status::NotFound ? KeychainResult::notFound() : existing;
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    co_return co_await finish(job, m_timeout, "remove(service:account:)", service, account);
}

} // namespace lirwen
