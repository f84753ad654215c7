#include "platform/OneShotSignal.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace lirwen;

namespace {

using Outcome = OneShotSignal::Outcome<QString>;

// Counts how often the awaiting task went on after its wait.
QCoro::Task<QString> awaitCounting(std::shared_ptr<Outcome> outcome, int &resumed)
{
    QString value = co_await Outcome::wait(outcome);
    ++resumed;
    co_return value;
}

} // namespace

TEST(OneShotSignalOutcomeTest, EveryWaiterGetsTheFirstValueOnce)
{
    auto outcome = std::make_shared<Outcome>();
    int resumed = 0;
    QCoro::Task<QString> first = awaitCounting(outcome, resumed);
    QCoro::Task<QString> second = awaitCounting(outcome, resumed);
    EXPECT_EQ(resumed, 0);
    outcome->resolve(QStringLiteral("one"));
    outcome->resolve(QStringLiteral("two"));
    outcome->fail(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_TRUE(outcome->isSettled());
    EXPECT_EQ(test::runTask(std::move(first)), QStringLiteral("one"));
    EXPECT_EQ(test::runTask(std::move(second)), QStringLiteral("one"));
    // A wait that starts after the outcome settled returns it at once.
    EXPECT_EQ(test::runTask(Outcome::wait(outcome)), QStringLiteral("one"));
    // A stray second resume would show after the event loop ran once more.
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(resumed, 2);
}

TEST(OneShotSignalOutcomeTest, AFailureReachesEveryWaiter)
{
    auto outcome = std::make_shared<Outcome>();
    QCoro::Task<QString> first = Outcome::wait(outcome);
    QCoro::Task<QString> second = Outcome::wait(outcome);
    outcome->fail(std::make_exception_ptr(std::runtime_error("refused")));
    outcome->resolve(QStringLiteral("too late"));
    EXPECT_THROW(test::runTask(std::move(first)), std::runtime_error);
    EXPECT_THROW(test::runTask(std::move(second)), std::runtime_error);
    EXPECT_THROW(test::runTask(Outcome::wait(outcome)), std::runtime_error);
}
