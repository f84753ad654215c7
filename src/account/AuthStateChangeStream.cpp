#include "account/AuthStateChangeStream.h"

#include <QCoroSignal>

namespace lirwen {

QCoro::Task<std::optional<AuthStateChange>> AuthStateChangeStream::next()
{
    QPointer<AuthStateChangeStream> self(this);
    while (m_pending.isEmpty() && !m_closed) {
        // A signal of this wait's own: two pushes before the reader runs would otherwise
        // resume it twice (QCoro resumes through one queued call per emission).
        OneShotSignal arrived;
        m_waiting = &arrived;
        co_await qCoro(&arrived, &OneShotSignal::fired);
        if (!self)
            co_return std::nullopt;
    }
    if (m_pending.isEmpty())
        co_return std::nullopt;
    co_return m_pending.dequeue();
}

void AuthStateChangeStream::wake()
{
    if (m_waiting)
        m_waiting->fire();
    m_waiting = nullptr;
    emit changed();
}

void AuthStateChangeStream::push(AuthStateChange change)
{
    if (m_closed)
        return;
    m_pending.enqueue(std::move(change));
    wake();
}

void AuthStateChangeStream::close()
{
    m_closed = true;
    wake();
}

} // namespace lirwen
