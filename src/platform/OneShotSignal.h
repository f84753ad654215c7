#pragma once

#include "platform/CancellationToken.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace lirwen {

// A signal that fires at most once, for a task to await with qCoro(). QCoro resumes an awaiting
// task through one queued call per emission, so a signal emitted twice before the task ran
// would resume it twice; each wait therefore gets a OneShotSignal of its own.
class OneShotSignal final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void fire(bool value = true)
    {
        if (m_fired)
            return;
        m_fired = true;
        emit fired(value);
    }
    bool hasFired() const { return m_fired; }

    // Resumes on a later turn of the event loop, after the work already queued there.
    static QCoro::Task<void> nextTurn()
    {
        OneShotSignal turn;
        QMetaObject::invokeMethod(
            &turn, [&turn] { turn.fire(); }, Qt::QueuedConnection);
        co_await qCoro(&turn, &OneShotSignal::fired);
    }

    // The outcome of a one-shot job, a value or an error, set once (later settles are ignored)
    // and awaited by any number of tasks, each through a OneShotSignal of its own. Tasks hold
    // it by shared_ptr, so it outlives whoever settles it.
    template <typename T> class Outcome {
    public:
        bool isSettled() const { return m_settled; }
        void resolve(T value)
        {
            if (m_settled)
                return;
            m_value = std::move(value);
            settle();
        }
        void fail(std::exception_ptr error)
        {
            if (m_settled)
                return;
            m_error = std::move(error);
            settle();
        }
        // The value, or the error thrown, once settled.
        static QCoro::Task<T> wait(std::shared_ptr<Outcome> outcome)
        {
            if (!outcome->m_settled) {
                OneShotSignal settled;
                outcome->m_waits.append(&settled);
                co_await qCoro(&settled, &OneShotSignal::fired);
            }
            if (outcome->m_error)
                std::rethrow_exception(outcome->m_error);
            // A copy: every waiter reads the one value, and QCoro moves from what co_return names.
            T value = *outcome->m_value;
            co_return value;
        }

    private:
        void settle()
        {
            m_settled = true;
            const QList<QPointer<OneShotSignal>> waits = std::exchange(m_waits, {});
            for (const QPointer<OneShotSignal> &wait : waits)
                if (wait)
                    wait->fire();
        }

        bool m_settled = false;
        std::optional<T> m_value;
        std::exception_ptr m_error;
        QList<QPointer<OneShotSignal>> m_waits;
    };

signals:
    void fired(bool value);

private:
    bool m_fired = false;
};

// Fires the signal with false once the token is cancelled, through a queued call on the
// signal's thread (a cancel may come from any thread); the id removes the callback again.
inline CancellationToken::CallbackId fireOnCancel(const CancellationToken &token, OneShotSignal &signal)
{
    QPointer<OneShotSignal> guard(&signal);
    return token.onCancel([guard] {
        QMetaObject::invokeMethod(
            guard,
            [guard] {
                if (guard)
                    guard->fire(false);
            },
            Qt::QueuedConnection);
    });
}

} // namespace lirwen
