#pragma once

#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <chrono>
#include <memory>

namespace lirwen {

using Duration = std::chrono::nanoseconds;

// A timer whose time comes from a Clock, so tests can move it.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(std::chrono::milliseconds interval, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

// The three clocks of the program. Wall time only where dates are compared; the monotonic
// clock stops while the machine sleeps, the continuous one counts that time too.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual Duration monotonicNow() const = 0;
    virtual Duration continuousNow() const = 0;

    // Sleeps for the given time on the continuous clock. Returns false (at once) when the
    // token is cancelled first.
    virtual QCoro::Task<bool> sleep(std::chrono::milliseconds duration, CancellationToken token = CancellationToken())
        = 0;
    // Like sleep, but throws CancellationError instead of returning false.
    QCoro::Task<void> sleepOrThrow(std::chrono::milliseconds duration, CancellationToken token);

    virtual std::unique_ptr<ClockTimer> makeTimer(QObject *parent = nullptr) = 0;
};

// The machine's clocks; timers and sleeps are precise Qt timers.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    Duration monotonicNow() const override;
    Duration continuousNow() const override;
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, CancellationToken token) override;
    std::unique_ptr<ClockTimer> makeTimer(QObject *parent) override;

    static SystemClock &shared();
};

} // namespace lirwen
