#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <algorithm>
#include <atomic>

namespace lirwen::test {

class ManualClockSignal final : public QObject {
    Q_OBJECT
signals:
    void done(bool completed);
};

struct ManualClock::Waiter {
    Duration deadline;
    std::atomic<bool> signalled { false }; // told to resume, by the clock or by cancellation
    ManualClockSignal signal;

    void finish(bool completed)
    {
        if (!signalled.exchange(true))
            emit signal.done(completed);
    }
};

class ManualClock::Timer final : public ClockTimer {
public:
    Timer(ManualClock *clock, QObject *parent)
        : ClockTimer(parent)
        , m_clock(clock)
    {
    }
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
    std::chrono::milliseconds m_interval { 0 };
    bool m_repeating = false;
    bool m_active = false;
    Duration m_deadline { 0 };
};

ManualClock::ManualClock(QDateTime start)
    : m_wall(std::move(start))
{
}

ManualClock::~ManualClock()
{
    // The sleepers own their waiters and resume later, without touching the clock.
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &w : waiters)
        w->finish(false);
}

QCoro::Task<bool> ManualClock::sleep(std::chrono::milliseconds duration, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    if (duration.count() <= 0)
        co_return true;
    auto waiter = std::make_shared<Waiter>();
    waiter->deadline = m_continuous + duration;
    m_waiters.append(waiter);
    std::weak_ptr<Waiter> weak = waiter;
    QPointer<ManualClockSignal> guard(&waiter->signal);
    const auto id = token.onCancel([guard, weak] {
        QMetaObject::invokeMethod(
            guard,
            [weak] {
                if (auto w = weak.lock())
                    w->finish(false);
            },
            Qt::QueuedConnection);
    });
    const bool completed = co_await qCoro(&waiter->signal, &ManualClockSignal::done);
    token.removeCallback(id);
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
    return int(std::count_if(m_waiters.begin(), m_waiters.end(), [](const auto &w) { return !w->signalled; }));
}

void ManualClock::advance(Duration by)
{
    const Duration target = m_continuous + by;
    for (;;) {
        // The earliest deadline not past the target, among sleeps and active timers.
        std::optional<Duration> next;
        for (const auto &w : std::as_const(m_waiters))
            if (!w->signalled && w->deadline <= target && (!next || w->deadline < *next))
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
    m_waiters.removeIf([](const auto &w) { return w->signalled.load(); });
    const auto waiters = m_waiters;
    for (const auto &w : waiters) {
        if (w->deadline <= m_continuous) {
            m_waiters.removeOne(w);
            w->finish(true);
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace lirwen::test

#include "ManualClock.moc"
