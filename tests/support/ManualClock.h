#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace lirwen::test {

// A clock that moves only when the test says so. advance() fires due sleeps and timers in
// the order of their deadlines, each at its own moment, so code that sleeps again from a
// resumed task sees time exactly as it would have passed. QCoro resumes a task awaiting a
// signal through a queued call, so advance() delivers queued calls after each firing.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override { return m_wall; }
    Duration monotonicNow() const override { return m_monotonic; }
    Duration continuousNow() const override { return m_continuous; }
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, CancellationToken token) override;
    std::unique_ptr<ClockTimer> makeTimer(QObject *parent) override;

    // Moves every clock forward, firing what falls due.
    void advance(Duration by);
    // The machine slept: wall and continuous time move, the monotonic clock does not.
    void suspend(Duration by);
    // Sets the wall clock alone, as a user changing the system time does.
    void setWallTime(const QDateTime &time) { m_wall = time; }

    int pendingSleeps() const;

    class Timer;
    struct Waiter;

private:
    void fireDue();
    Duration deadlineBase() const { return m_continuous; }

    QDateTime m_wall;
    Duration m_monotonic { std::chrono::hours(1000) };
    Duration m_continuous { std::chrono::hours(1000) };
    QList<std::shared_ptr<Waiter>> m_waiters; // sleeps not yet told to resume
    QList<QPointer<Timer>> m_timers;
    friend class Timer;
};

} // namespace lirwen::test
