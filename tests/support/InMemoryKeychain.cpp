#include "support/InMemoryKeychain.h"

namespace lirwen::test {

namespace {
const QString unavailable = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files");
}

QCoro::Task<KeychainResult> InMemoryKeychain::read(QString service, QString account)
{
    ++m_operations;
    if (m_failing)
        co_return KeychainResult::failure(unavailable);
    auto it = m_items.constFind({ service, account });
    if (it == m_items.constEnd())
        co_return KeychainResult::notFound();
    co_return KeychainResult::success(*it);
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
