#pragma once

#include "account/AuthorizationHandling.h"
#include "platform/OneShotSignal.h"

#include <QCoroSignal>
#include <QList>
#include <QPointer>

namespace lirwen::test {

// Keeps every hand-over of the authentication events, in order. Told to, it holds the next
// handleUserAuthenticated() suspended until release(), as a slow history switch would.
class RecordingAuthorizationHandler final : public AuthorizationHandling {
public:
    enum class Call { Authenticated, SignedOut };

    QCoro::Task<void> handleUserAuthenticated() override
    {
        m_calls.append(Call::Authenticated);
        if (!m_holdNext)
            co_return;
        m_holdNext = false;
        OneShotSignal gate;
        m_gate = &gate;
        co_await qCoro(&gate, &OneShotSignal::fired);
        ++m_finished;
    }
    void handleUserSignedOut() override { m_calls.append(Call::SignedOut); }

    void holdNext() { m_holdNext = true; }
    bool isHolding() const { return !m_gate.isNull(); }
    void release()
    {
        if (m_gate)
            m_gate->fire();
    }

    const QList<Call> &calls() const { return m_calls; }
    int count(Call call) const { return int(m_calls.count(call)); }
    int releasedCount() const { return m_finished; }

private:
    QList<Call> m_calls;
    bool m_holdNext = false;
    QPointer<OneShotSignal> m_gate;
    int m_finished = 0;
};

} // namespace lirwen::test
