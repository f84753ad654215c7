#include "platform/CancellationToken.h"

#include <atomic>
#include <map>
#include <mutex>

namespace lirwen {

struct CancellationToken::State {
    std::atomic<bool> cancelled { false };
    std::mutex mutex;
    CallbackId nextId = 1;
    std::map<CallbackId, std::function<void()>> callbacks;
};

CancellationToken::CancellationToken()
    : m_state(std::make_shared<State>())
{
}

void CancellationToken::cancel() const
{
    std::map<CallbackId, std::function<void()>> toRun;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled.exchange(true))
            return;
        toRun.swap(m_state->callbacks);
    }
    for (auto &[id, callback] : toRun)
        callback();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled.load(std::memory_order_acquire);
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

CancellationToken::CallbackId CancellationToken::onCancel(std::function<void()> callback) const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->cancelled.load()) {
            const CallbackId id = m_state->nextId++;
            m_state->callbacks.emplace(id, std::move(callback));
            return id;
        }
    }
    callback();
    return 0;
}

void CancellationToken::removeCallback(CallbackId id) const
{
    std::lock_guard lock(m_state->mutex);
    m_state->callbacks.erase(id);
}

} // namespace lirwen
