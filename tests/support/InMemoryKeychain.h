#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>

namespace lirwen {
class OneShotSignal;
}

namespace lirwen::test {

// Keychain items in a table; can be told to fail every operation, as without a Secret Service,
// to answer reads late, as a keyring on a loaded machine, or to time them out, as the Secret
// Service keychain does when the keyring answers later than its limit.
class InMemoryKeychain final : public Keychain {
public:
    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;

    void setFailing(bool failing) { m_failing = failing; }
    // Only the next `count` removals fail, as a keyring that hiccups once.
    void failNextRemovals(int count) { m_failingRemovals = count; }
    // Reads from now on wait, each answered (from the table as it is then) at releaseReads().
    void holdReads() { m_holdingReads = true; }
    void releaseReads();
    int heldReadCount() const;
    // The next `count` reads (of that account only, when one is named) fail as timed out,
    // whatever the table holds.
    void timeOutNextReads(int count, QString account = {})
    {
        m_timingOutReads = count;
        m_timingOutAccount = std::move(account);
    }
    int readCount() const { return m_reads; }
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
    bool m_holdingReads = false;
    QList<QPointer<OneShotSignal>> m_heldReads;
    int m_timingOutReads = 0;
    QString m_timingOutAccount;
    int m_reads = 0;
};

} // namespace lirwen::test
