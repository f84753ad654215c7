#include "platform/Clock.h"

#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;

namespace {

// Sleeps and records the outcome; the task starts at once and runs to its first wait.
QCoro::Task<void> sleepInto(
    Clock &clock, std::chrono::milliseconds duration, CancellationToken token, std::optional<bool> &result)
{
    result = co_await clock.sleep(duration, token);
}

QCoro::Task<bool> sleepOrThrowCaught(Clock &clock, std::chrono::milliseconds duration, CancellationToken token)
{
    try {
        co_await clock.sleepOrThrow(duration, token);
        co_return false;
    } catch (const CancellationError &) {
        co_return true;
    }
}

} // namespace

// ---- SystemClock

TEST(SystemClockTest, ClocksReadTheMachine)
{
    SystemClock &clock = SystemClock::shared();
    EXPECT_LE(std::abs(clock.now().msecsTo(QDateTime::currentDateTimeUtc())), 1000);
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    const Duration first = clock.monotonicNow();
    QThread::msleep(2);
    EXPECT_GT(clock.monotonicNow(), first);
    // The continuous clock has counted at least what the monotonic one has.
    EXPECT_GE(clock.continuousNow(), clock.monotonicNow() - 1ms);
}

TEST(SystemClockTest, SleepWaitsItsTime)
{
    SystemClock &clock = SystemClock::shared();
    const Duration start = clock.continuousNow();
    EXPECT_TRUE(test::runTask(clock.sleep(30ms, CancellationToken())));
    EXPECT_GE(clock.continuousNow() - start, 30ms);
    EXPECT_TRUE(test::runTask(clock.sleep(0ms, CancellationToken())));
}

TEST(SystemClockTest, SleepWithCancelledTokenReturnsFalseAtOnce)
{
    CancellationToken token;
    token.cancel();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(test::runTask(SystemClock::shared().sleep(10'000ms, token)));
    EXPECT_LT(elapsed.elapsed(), 1000);
}

TEST(SystemClockTest, CancellingWakesASleeperEarlyFromThisOrAnotherThread)
{
    for (const bool otherThread : { false, true }) {
        CancellationToken token;
        std::unique_ptr<QThread> canceller;
        if (otherThread) {
            canceller.reset(QThread::create([token] {
                QThread::msleep(20);
                token.cancel();
            }));
            canceller->start();
        } else {
            QTimer::singleShot(20, [token] { token.cancel(); });
        }
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_FALSE(test::runTask(SystemClock::shared().sleep(10'000ms, token))) << otherThread;
        EXPECT_LT(elapsed.elapsed(), 5000) << otherThread;
        if (canceller)
            canceller->wait();
    }
}

TEST(SystemClockTest, SleepOrThrowThrowsCancellationError)
{
    CancellationToken token;
    token.cancel();
    EXPECT_TRUE(test::runTask(sleepOrThrowCaught(SystemClock::shared(), 10ms, token)));
    EXPECT_FALSE(test::runTask(sleepOrThrowCaught(SystemClock::shared(), 1ms, CancellationToken())));
}

TEST(SystemClockTest, TimerFiresAndStops)
{
    auto timer = SystemClock::shared().makeTimer(nullptr);
    QSignalSpy fired(timer.get(), &ClockTimer::timeout);
    timer->start(10ms, false);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_FALSE(timer->isActive());

    timer->start(5ms, true);
    ASSERT_TRUE(test::waitUntil([&] { return fired.count() >= 3; }));
    timer->stop();
    const auto count = fired.count();
    QTest::qWait(30);
    EXPECT_EQ(fired.count(), count);
}

// ---- ManualClock

TEST(ManualClockTest, SleepEndsOnlyWhenTimeReachesItsDeadline)
{
    test::ManualClock clock;
    std::optional<bool> result;
    auto task = sleepInto(clock, 100ms, CancellationToken(), result);
    EXPECT_EQ(clock.pendingSleeps(), 1);
    clock.advance(99ms);
    EXPECT_FALSE(result);
    clock.advance(1ms);
    EXPECT_EQ(result, true);
    EXPECT_EQ(clock.pendingSleeps(), 0);
}

TEST(ManualClockTest, SleepsEndInDeadlineOrderAtTheirOwnTime)
{
    test::ManualClock clock;
    const Duration start = clock.continuousNow();
    std::vector<std::pair<int, Duration>> ended;
    auto sleeper = [&](int id, std::chrono::milliseconds d) -> QCoro::Task<void> {
        co_await clock.sleep(d, CancellationToken());
        ended.emplace_back(id, clock.continuousNow() - start);
    };
    auto a = sleeper(1, 300ms);
    auto b = sleeper(2, 100ms);
    auto c = sleeper(3, 200ms);
    clock.advance(1s);
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[0], std::make_pair(2, Duration(100ms)));
    EXPECT_EQ(ended[1], std::make_pair(3, Duration(200ms)));
    EXPECT_EQ(ended[2], std::make_pair(1, Duration(300ms)));
    EXPECT_EQ(clock.continuousNow() - start, 1s);
}

TEST(ManualClockTest, CancelledSleepReturnsFalse)
{
    test::ManualClock clock;
    CancellationToken token;
    std::optional<bool> result;
    auto task = sleepInto(clock, 100ms, token, result);
    token.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
    clock.advance(1s);
    EXPECT_EQ(result, false);

    std::optional<bool> already;
    auto second = sleepInto(clock, 100ms, token, already);
    EXPECT_EQ(already, false);
}

TEST(ManualClockTest, SuspendMovesWallAndContinuousButNotMonotonic)
{
    test::ManualClock clock;
    const QDateTime wall = clock.now();
    const Duration monotonic = clock.monotonicNow();
    const Duration continuous = clock.continuousNow();
    std::optional<bool> result;
    auto task = sleepInto(clock, 60s, CancellationToken(), result);

    clock.suspend(10min);
    EXPECT_EQ(clock.monotonicNow(), monotonic);
    EXPECT_EQ(clock.continuousNow() - continuous, 10min);
    EXPECT_EQ(wall.secsTo(clock.now()), 600);
    EXPECT_EQ(result, true); // sleeps run on the continuous clock

    clock.advance(1s);
    EXPECT_EQ(clock.monotonicNow() - monotonic, 1s);
    clock.setWallTime(wall);
    EXPECT_EQ(clock.now(), wall);
    EXPECT_EQ(clock.continuousNow() - continuous, 10min + 1s);
}

TEST(ManualClockTest, TimersFireAtEveryInterval)
{
    test::ManualClock clock;
    auto repeating = clock.makeTimer(nullptr);
    auto once = clock.makeTimer(nullptr);
    QSignalSpy repeats(repeating.get(), &ClockTimer::timeout);
    QSignalSpy single(once.get(), &ClockTimer::timeout);
    repeating->start(100ms, true);
    once->start(250ms, false);
    clock.advance(99ms);
    EXPECT_EQ(repeats.count(), 0);
    clock.advance(401ms);
    EXPECT_EQ(repeats.count(), 5);
    EXPECT_EQ(single.count(), 1);
    EXPECT_FALSE(once->isActive());
    repeating->stop();
    clock.advance(1s);
    EXPECT_EQ(repeats.count(), 5);
}

TEST(ManualClockTest, DestroyingTheClockEndsPendingSleeps)
{
    std::optional<bool> result;
    std::optional<QCoro::Task<void>> task;
    {
        test::ManualClock clock;
        task.emplace(sleepInto(clock, 1h, CancellationToken(), result));
    }
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
}
