#include "platform/CancellableTask.h"

#include "platform/qt/QtNetworkPathMonitor.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace lirwen;

namespace {

void processEvents()
{
    QCoreApplication::processEvents();
}

// Waits for the task and then notes the order in which waiters went on.
QCoro::Task<void> awaitNoting(CancellableTaskHandle task, QStringList &order, QString name)
{
    co_await task->finished();
    order << name;
}

} // namespace

TEST(CancellableTaskTest, TheBodyStartsOnTheNextTurnAfterTheCreatorStoredTheTask)
{
    CancellableTaskHandle stored;
    bool sawItself = false;
    int runs = 0;
    stored = CancellableTask::start([&](CancellationToken token) -> QCoro::Task<void> {
        ++runs;
        // The creator's assignment has happened by the time the body runs.
        sawItself = stored && stored->token() == token;
        co_return;
    });
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(stored->isFinished());
    EXPECT_TRUE(test::waitUntil([&] { return stored->isFinished(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sawItself);
}

TEST(CancellableTaskTest, ATaskCancelledBeforeItStartedStillRunsItsBodyWhichSeesTheCancellation)
{
    std::optional<bool> cancelledAtStart;
    CancellableTaskHandle task = CancellableTask::start([&](CancellationToken token) -> QCoro::Task<void> {
        cancelledAtStart = token.isCancelled();
        co_return;
    });
    task->cancel();
    task->cancel(); // harmless
    EXPECT_TRUE(task->isCancelled());
    EXPECT_FALSE(cancelledAtStart);
    test::runTask(task->finished());
    EXPECT_EQ(cancelledAtStart, true);
}

TEST(CancellableTaskTest, EveryWaiterGoesOnOnceTheBodyEndsAndALateWaiterAtOnce)
{
    auto gate = std::make_shared<OneShotSignal::Outcome<bool>>();
    CancellableTaskHandle task = CancellableTask::start(
        [gate](CancellationToken) -> QCoro::Task<void> { co_await OneShotSignal::Outcome<bool>::wait(gate); });
    QStringList order;
    QCoro::Task<void> first = awaitNoting(task, order, QStringLiteral("first"));
    QCoro::Task<void> second = awaitNoting(task, order, QStringLiteral("second"));
    test::waitUntil([] { return false; }, 20);
    EXPECT_TRUE(order.isEmpty());
    gate->resolve(true);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    EXPECT_EQ(order, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
    EXPECT_TRUE(task->isFinished());
    test::runTask(awaitNoting(task, order, QStringLiteral("late")));
    EXPECT_EQ(order.size(), 3);
}

TEST(CancellableTaskTest, AnEscapingErrorIsLoggedAndACancellationIsNot)
{
    test::RecordingSystemLog log;
    CancellableTaskHandle failing = CancellableTask::start(
        [](CancellationToken) -> QCoro::Task<void> {
            throw std::runtime_error("disk on fire");
            co_return;
        },
        QStringLiteral("recording"), QStringLiteral("analytics"));
    CancellableTaskHandle cancelled = CancellableTask::start([](CancellationToken token) -> QCoro::Task<void> {
        token.cancel();
        token.throwIfCancelled();
        co_return;
    });
    test::runTask(failing->finished());
    test::runTask(cancelled->finished());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().at(0).category, QStringLiteral("recording"));
    EXPECT_TRUE(log.contains(QStringLiteral("disk on fire")));
    EXPECT_TRUE(log.contains(QStringLiteral("analytics")));
}

TEST(CancellableTaskTest, DroppingEveryHandleBeforeTheStartStillRunsTheBodyOnce)
{
    int runs = 0;
    CancellableTask::start([&runs](CancellationToken) -> QCoro::Task<void> {
        ++runs;
        co_return;
    })->cancel();
    EXPECT_TRUE(test::waitUntil([&] { return runs == 1; }));
    processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(QtNetworkPathMonitorTest, OnlyADisconnectedMachineHasNoPath)
{
    using R = QNetworkInformation::Reachability;
    for (const auto &[reachability, satisfied] : { std::pair { R::Unknown, true }, std::pair { R::Disconnected, false },
             std::pair { R::Local, true }, std::pair { R::Site, true }, std::pair { R::Online, true } })
        EXPECT_EQ(QtNetworkPathMonitor::isSatisfied(reachability), satisfied) << int(reachability);
}

TEST(QtNetworkPathMonitorTest, TheCurrentPathArrivesAfterTheStartingCall)
{
    QtNetworkPathMonitor monitor;
    int updates = 0;
    monitor.setPathUpdateHandler([&](bool) { ++updates; });
    monitor.start();
    monitor.start(); // once per monitor
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(test::waitUntil([&] { return updates >= 1; }));
}
