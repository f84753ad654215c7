#pragma once

#include "account/AccountAppHooks.h"

#include <QStringList>
#include <functional>

namespace lirwen::test {

// Records each call by name (with its identifiers) and hands the history calls on to the
// test's own functions, such as a real DictationHistory's.
class RecordingAccountAppHooks final : public AccountAppHooks {
public:
    std::function<QCoro::Task<void>()> onEraseLocalHistory;
    std::function<QCoro::Task<void>(QUuid, QUuid)> onAdoptGuestHistory;

    void resetForSignOut() override { m_calls << QStringLiteral("resetForSignOut"); }
    QCoro::Task<void> eraseLocalHistory() override
    {
        m_calls << QStringLiteral("eraseLocalHistory");
        if (onEraseLocalHistory)
            co_await onEraseLocalHistory();
    }
    QCoro::Task<void> adoptGuestHistory(QUuid guest, QUuid account) override
    {
        m_calls << QStringLiteral("adoptGuestHistory %1 %2")
                       .arg(guest.toString(QUuid::WithoutBraces), account.toString(QUuid::WithoutBraces));
        if (onAdoptGuestHistory)
            co_await onAdoptGuestHistory(guest, account);
    }
    void bringApplicationToFront() override { m_calls << QStringLiteral("bringApplicationToFront"); }

    const QStringList &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QStringList m_calls;
};

} // namespace lirwen::test
