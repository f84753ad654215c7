#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QPair>

namespace lirwen::test {

// Keychain items in a table; can be told to fail every operation, as without a Secret Service.
class InMemoryKeychain final : public Keychain {
public:
    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;

    void setFailing(bool failing) { m_failing = failing; }
    // Only the next `count` removals fail, as a keyring that hiccups once.
    void failNextRemovals(int count) { m_failingRemovals = count; }
    bool contains(const QString &service, const QString &account) const
    {
        return m_items.contains({ service, account });
    }
    QByteArray item(const QString &service, const QString &account) const
    {
        return m_items.value({ service, account });
    }
    void setItem(const QString &service, const QString &account, QByteArray data)
    {
        m_items.insert({ service, account }, std::move(data));
    }
    int operationCount() const { return m_operations; }

private:
    QHash<QPair<QString, QString>, QByteArray> m_items;
    bool m_failing = false;
    int m_failingRemovals = 0;
    int m_operations = 0;
};

} // namespace lirwen::test
