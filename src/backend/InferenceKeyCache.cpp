#include "backend/InferenceKeyCache.h"

#include "app/AppInfo.h"
#include "platform/Keychain.h"

#include <QStringDecoder>

namespace lirwen {

InferenceKeyCache::InferenceKeyCache(Keychain &keychain, QString service)
    : m_keychain(keychain)
    , m_service(std::move(service))
{
}

QString InferenceKeyCache::serviceName(const AppInfo &info)
{
    const QString identifier = info.bundleIdentifier();
    // AppInfo answers "Unknown" for a bundle without an identifier.
    if (identifier == QLatin1String("Unknown"))
        return QStringLiteral("lirwen");
    return identifier;
}

QCoro::Task<std::optional<QString>> InferenceKeyCache::cachedKey(QString account)
{
    if (const QString key = m_keys.value(account); !key.isEmpty())
        co_return key;
    const quint64 changes = m_changes.value(account);
    const KeychainResult result = co_await m_keychain.read(m_service, account);
    if (m_changes.value(account) != changes) {
        const QString key = m_keys.value(account);
        co_return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
    }
    if (!result.ok())
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString key = decoder.decode(result.data);
    if (decoder.hasError() || key.isEmpty())
        co_return std::nullopt;
    m_keys.insert(account, key);
    co_return key;
}

QCoro::Task<void> InferenceKeyCache::store(QString key, QString account)
{
    m_keys.insert(account, key);
    ++m_changes[account];
    co_await m_keychain.write(m_service, account, key.toUtf8());
}

QCoro::Task<void> InferenceKeyCache::removeKey(QString account)
{
    m_keys.remove(account);
    ++m_changes[account];
    co_await m_keychain.remove(m_service, account);
}

} // namespace lirwen
