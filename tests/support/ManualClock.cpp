#include "support/ManualClock.h"

#include "platform/OneShotSignal.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <algorithm>

namespace lirwen::test {

struct ManualClock::Waiter {
    Duration deadline;
    OneShotSignal signal; // the resumption is queued: it must never fire twice
};

class ManualClock::Timer final : public ClockTimer {
public:
    Timer(ManualClock *clock, QObject *parent) : ClockTimer(parent), m_clock(clock) {}
    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        m_interval = interval;
        m_repeating = repeating;
        m_deadline = m_clock->m_continuous + interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    ManualClock *m_clock;
    std::chrono::milliseconds m_interval{0};
    bool m_repeating = false;
    bool m_active = false;
    Duration m_deadline{0};
};

ManualClock::ManualClock(QDateTime start) : m_wall(std::move(start)) {}

ManualClock::~ManualClock()
{
    // Sleepers wake as cancelled and free their own waiters; the rest are freed here.
    const QList<Waiter *> waiters = m_waiters;
    for (Waiter *w : waiters)
        w->signal.fire(false);
    QCoreApplication::sendPostedEvents();
    qDeleteAll(m_waiters);
}

QCoro::Task<bool> ManualClock::sleep(std::chrono::milliseconds duration, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    if (duration.count() <= 0)
        co_return true;
    auto *waiter = new Waiter{m_continuous + duration, {}};
    m_waiters.append(waiter);
    QPointer<OneShotSignal> guard(&waiter->signal);
    const auto id = token.onCancel([guard] {
        QMetaObject::invokeMethod(guard, [guard] { if (guard) guard->fire(false); }, Qt::QueuedConnection);
    });
    const bool completed = co_await qCoro(&waiter->signal, &OneShotSignal::fired);
    token.removeCallback(id);
    m_waiters.removeOne(waiter);
    delete waiter;
    co_return completed;
}

std::unique_ptr<ClockTimer> ManualClock::makeTimer(QObject *parent)
{
    auto timer = std::make_unique<Timer>(this, parent);
    m_timers.append(timer.get());
    return timer;
}

int ManualClock::pendingSleeps() const
{
    return int(m_waiters.size());
}

void ManualClock::advance(Duration by)
{
    const Duration target = m_continuous + by;
    for (;;) {
        // The earliest deadline not past the target, among sleeps and active timers.
        std::optional<Duration> next;
        for (Waiter *w : std::as_const(m_waiters))
            if (!w->signal.hasFired() && w->deadline <= target && (!next || w->deadline < *next))
                next = w->deadline;
        for (const auto &t : std::as_const(m_timers))
            if (t && t->m_active && t->m_deadline <= target && (!next || t->m_deadline < *next))
                next = t->m_deadline;
        if (!next)
            break;
        const Duration step = *next - m_continuous;
        m_continuous += step;
        m_monotonic += step;
        m_wall = m_wall.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(step).count());
        fireDue();
    }
    const Duration rest = target - m_continuous;
    m_continuous += rest;
    m_monotonic += rest;
    m_wall = m_wall.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(rest).count());
}

void ManualClock::suspend(Duration by)
{
    m_continuous += by;
    m_wall = m_wall.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(by).count());
    fireDue();
}

void ManualClock::fireDue()
{
    const QList<Waiter *> waiters = m_waiters;
    for (Waiter *w : waiters) {
        if (m_waiters.contains(w) && !w->signal.hasFired() && w->deadline <= m_continuous) {
            w->signal.fire(true);
        }
    }
    m_timers.removeAll(nullptr);
    const auto timers = m_timers;
    for (const auto &t : timers) {
        if (!t || !t->m_active || t->m_deadline > m_continuous)
            continue;
        if (t->m_repeating)
            t->m_deadline += t->m_interval;
        else
            t->m_active = false;
        emit t->timeout();
    }
    // QCoro resumes a signal's awaiter through a queued call: let each woken task run now, at
    // this moment of the clock, before time moves on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace lirwen::test

