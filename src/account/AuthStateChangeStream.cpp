#include "account/AuthStateChangeStream.h"

#include <QCoroSignal>
#include <QPointer>

namespace lirwen {

QCoro::Task<std::optional<AuthStateChange>> AuthStateChangeStream::next()
{
    QPointer<AuthStateChangeStream> self(this);
    while (m_pending.isEmpty() && !m_closed) {
        co_await qCoro(this, &AuthStateChangeStream::changed);
        if (!self)
            co_return std::nullopt;
    }
    if (m_pending.isEmpty())
        co_return std::nullopt;
    co_return m_pending.dequeue();
}

void AuthStateChangeStream::push(AuthStateChange change)
{
    if (m_closed)
        return;
    m_pending.enqueue(std::move(change));
    emit changed();
}

void AuthStateChangeStream::close()
{
    m_closed = true;
    emit changed();
}

} // namespace lirwen
