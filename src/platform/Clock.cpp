#include "platform/Clock.h"

#include "platform/OneShotSignal.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>
#include <time.h>

namespace lirwen {

namespace {

Duration readClock(clockid_t id)
{
    timespec ts {};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

class QtClockTimer final : public ClockTimer {
public:
    explicit QtClockTimer(QObject *parent)
        : ClockTimer(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }
    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

QCoro::Task<void> Clock::sleepOrThrow(std::chrono::milliseconds duration, CancellationToken token)
{
    // Awaited into a local first: g++ 12 miscompiles a co_await inside a condition.
    const bool slept = co_await sleep(duration, token);
    if (!slept)
        throw CancellationError();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

Duration SystemClock::monotonicNow() const
{
    return readClock(CLOCK_MONOTONIC);
}

Duration SystemClock::continuousNow() const
{
    return readClock(CLOCK_BOOTTIME);
}

QCoro::Task<bool> SystemClock::sleep(std::chrono::milliseconds duration, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    const Duration deadline = continuousNow() + duration;
    // Qt timers run on the monotonic clock, which stops while the machine sleeps: wake at least
    // once a minute and look at the continuous clock again.
    constexpr std::chrono::milliseconds maxStep { 60'000 };
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - continuousNow());
        if (left.count() <= 0)
            co_return true;
        OneShotSignal wake;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wake, [&wake] { wake.fire(true); });
        const auto callbackId = fireOnCancel(token, wake);
        timer.start(std::min(left, maxStep));
        const bool fired = co_await qCoro(&wake, &OneShotSignal::fired);
        token.removeCallback(callbackId);
        if (!fired || token.isCancelled())
            co_return false;
    }
}

std::unique_ptr<ClockTimer> SystemClock::makeTimer(QObject *parent)
{
    return std::make_unique<QtClockTimer>(parent);
}

SystemClock &SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

} // namespace lirwen
