#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

namespace lirwen {

class AppInfo;
class Keychain;

// The inference keys of this machine: a table in memory in front of one Keychain item per
// account (the signed-in user's identifier). Keychain failures are silent: a failed read gives
// no key, and after a failed write the key lives only in memory. One instance serves the whole
// process and outlives every call on it.
class InferenceKeyCache {
public:
    InferenceKeyCache(Keychain &keychain, QString service);

    // The Keychain service: the bundle identifier, or "lirwen" when the bundle has none.
    static QString serviceName(const AppInfo &info);
    const QString &service() const { return m_service; }

    // The key in memory, else the Keychain item's text (then kept in memory); none when
    // neither holds a non-empty key.
    QCoro::Task<std::optional<QString>> cachedKey(QString account);
    QCoro::Task<void> store(QString key, QString account);
    QCoro::Task<void> removeKey(QString account);

private:
    Keychain &m_keychain;
    QString m_service;
    QHash<QString, QString> m_keys;
    // Counts stores and removals per account, so a Keychain read that finishes after one of
    // them does not bring back the text it replaced.
    QHash<QString, quint64> m_changes;
};

} // namespace lirwen
