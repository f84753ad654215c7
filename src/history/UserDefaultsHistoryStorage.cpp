#include "history/UserDefaultsHistoryStorage.h"

#include "platform/StoredFile.h"
#include "platform/UserDefaults.h"

namespace lirwen {

DictationHistoryListStorage::Read UserDefaultsHistoryStorage::read(const QString &key)
{
    if (!m_defaults.contains(key))
        return {};
    if (const auto data = m_defaults.dataValue(key))
        return { Read::Status::Present, *data, {} };
    return { Read::Status::Unreadable, {}, QStringLiteral("The stored value is not data.") };
}

bool UserDefaultsHistoryStorage::write(const QString &key, const QByteArray &data, QString *)
{
    m_defaults.set(key, data);
    return true;
}

void UserDefaultsHistoryStorage::remove(const QString &key)
{
    m_defaults.remove(key);
}

QString UserDefaultsHistoryStorage::keepAside(const QString &key, const QByteArray &data)
{
    const QString target = key + StoredFile::asideSuffix(data);
    if (!m_defaults.contains(target))
        m_defaults.set(target, data);
    return target;
}

} // namespace lirwen
