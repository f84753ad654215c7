#include "support/InMemoryKeychain.h"

#include "platform/OneShotSignal.h"

#include <utility>

namespace lirwen::test {

namespace {
const QString unavailable = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files");
}

QCoro::Task<KeychainResult> InMemoryKeychain::read(QString service, QString account)
{
    ++m_operations;
    ++m_reads;
    if (m_holdingReads) {
        OneShotSignal released;
        m_heldReads.append(&released);
        co_await qCoro(&released, &OneShotSignal::fired);
    }
    if (m_timingOutReads > 0 && (m_timingOutAccount.isEmpty() || m_timingOutAccount == account)) {
        --m_timingOutReads;
        co_return KeychainResult::timeout(QStringLiteral("The keychain did not answer in time."));
    }
    if (m_failing)
        co_return KeychainResult::failure(unavailable);
    auto it = m_items.constFind({ service, account });
    if (it == m_items.constEnd())
        co_return KeychainResult::notFound();
    co_return KeychainResult::success(*it);
}

void InMemoryKeychain::releaseReads()
{
    m_holdingReads = false;
    const QList<QPointer<OneShotSignal>> held = std::exchange(m_heldReads, {});
    for (const QPointer<OneShotSignal> &read : held)
        if (read)
            read->fire();
}

int InMemoryKeychain::heldReadCount() const
{
    int count = 0;
    for (const QPointer<OneShotSignal> &read : m_heldReads)
        count += read ? 1 : 0;
    return count;
}

QCoro::Task<KeychainResult> InMemoryKeychain::write(QString service, QString account, QByteArray data)
{
    ++m_operations;
    if (m_failing)
        co_return KeychainResult::failure(unavailable);
    m_items.insert({ service, account }, std::move(data));
    co_return KeychainResult::success();
}

QCoro::Task<KeychainResult> InMemoryKeychain::remove(QString service, QString account)
{
    ++m_operations;
    if (m_failingRemovals > 0) {
        --m_failingRemovals;
        co_return KeychainResult::failure(unavailable);
    }
    if (m_failing)
        co_return KeychainResult::failure(unavailable);
    if (m_items.remove({ service, account }) == 0)
        co_return KeychainResult::notFound();
    co_return KeychainResult::success();
}

} // namespace lirwen::test
