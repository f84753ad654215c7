#include "backend/AppVersionGate.h"

#include "BackendTestSupport.h"
#include "support/ManualClock.h"

#include <QSignalSpy>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString policyPath = QStringLiteral("/app/version-policy");

class AppVersionGateTest : public BackendTest {
protected:
    std::unique_ptr<AppVersionGate> makeGate(std::optional<QString> version = QStringLiteral("1.9"))
    {
        return std::make_unique<AppVersionGate>(AppAPIClient(http()), clock, std::move(version));
    }
    void setMinimum(const QJsonValue &minimum)
    {
        backend.setReply(policyPath,
            FakeReply::json(minimum.isUndefined() ? QJsonObject {} : QJsonObject { { "minimumVersion", minimum } }));
    }
    int policyRequests() const { return backend.requestCount(policyPath); }

    ManualClock clock;
};

} // namespace

TEST_F(AppVersionGateTest, StartTwiceRunsOneLoopThatRefreshesAtOnceAndEverySixHours)
{
    setMinimum("1.0");
    auto gate = makeGate();
    gate->start();
    gate->start();
    ASSERT_TRUE(waitUntil([&] { return gate->lastPolicyRefreshSucceeded(); }));
    EXPECT_EQ(policyRequests(), 1);
    EXPECT_EQ(clock.pendingSleeps(), 1);

    clock.advance(AppVersionGate::refreshPeriod - 1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(policyRequests(), 1);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return policyRequests() == 2 && clock.pendingSleeps() == 1; }));
    EXPECT_FALSE(backend.requests().last().hasHeader("Authorization"));
}

struct PolicyCase {
    std::optional<QString> appVersion;
    QJsonValue minimum; // undefined: the member is absent
    std::optional<QString> stored;
    bool required;
};

TEST_F(AppVersionGateTest, PolicyTable)
{
    const PolicyCase cases[] = {
        { "1.9", "1.10", "1.10", true },
        { "1.9", "1.9.0", "1.9.0", false },
        { "1.99.99", "2", "2", true },
        { "1.0.0.0.0.0.0.0.1", "1.0.0.0.0.0.0.0.5", "1.0.0.0.0.0.0.0.5", false },
        { "1.1", " \n1.2\t ", "1.2", true },
        { "1.1", "   ", std::nullopt, false },
        { "1.1", QJsonValue::Null, std::nullopt, false },
        { "1.1", QJsonValue(), std::nullopt, false },
        { std::nullopt, "0.0.1", "0.0.1", true },
        { std::nullopt, "0", "0", false },
        { std::nullopt, "0.0", "0.0", false },
        { "1.2", "1.2-beta", "1.2-beta", false },
        { " 1.1\n", "1.2", "1.2", true },
        { "1.0", "beta", "beta", false },
    };
    for (const PolicyCase &c : cases) {
        setMinimum(c.minimum);
        auto gate = makeGate(c.appVersion);
        runTask(gate->refreshPolicy());
        EXPECT_TRUE(gate->lastPolicyRefreshSucceeded());
        EXPECT_EQ(gate->policyMinimumVersion(), c.stored) << c.minimum.toString().toStdString();
        EXPECT_EQ(gate->isUpdateRequired(), c.required)
            << c.appVersion.value_or("<none>").toStdString() << " vs " << c.minimum.toString().toStdString();
    }
}

TEST_F(AppVersionGateTest, FailedRefreshKeepsTheLastMinimum)
{
    setMinimum("3.0");
    auto gate = makeGate(QStringLiteral("2.5"));
    QSignalSpy minimumChanged(gate.get(), &AppVersionGate::policyMinimumVersionChanged);
    runTask(gate->refreshPolicy());
    EXPECT_TRUE(gate->isUpdateRequired());
    EXPECT_EQ(minimumChanged.count(), 1);

    for (const FakeReply &failure :
        { FakeReply::text("down", 503), FakeReply::text("not json", 200), FakeReply::drop() }) {
        backend.setReply(policyPath, failure);
        clock.advance(61s);
        runTask(gate->refreshPolicy());
        EXPECT_FALSE(gate->lastPolicyRefreshSucceeded());
        EXPECT_TRUE(gate->isUpdateRequired());
        EXPECT_EQ(gate->policyMinimumVersion(), "3.0");
    }
    EXPECT_EQ(minimumChanged.count(), 1);

    setMinimum(QJsonValue());
    clock.advance(61s);
    runTask(gate->refreshPolicy());
    EXPECT_TRUE(gate->lastPolicyRefreshSucceeded());
    EXPECT_FALSE(gate->isUpdateRequired()) << "a success without a minimum lifts the requirement";
    EXPECT_EQ(minimumChanged.count(), 2);
}

TEST_F(AppVersionGateTest, RefreshesStartAtLeastSixtySecondsApart)
{
    setMinimum("1.0");
    auto gate = makeGate();
    runTask(gate->refreshPolicy());
    clock.advance(59s);
    runTask(gate->refreshPolicy());
    EXPECT_EQ(policyRequests(), 1);
    clock.advance(1s);
    runTask(gate->refreshPolicy());
    EXPECT_EQ(policyRequests(), 2);
}

TEST_F(AppVersionGateTest, RefreshWhileOneIsInFlightJoinsIt)
{
    setMinimum("1.0");
    backend.setReply(policyPath, FakeReply::json({ { "minimumVersion", "2.0" } }).after(200ms));
    auto gate = makeGate();
    auto first = gate->refreshPolicy();
    EXPECT_TRUE(gate->isRefreshInFlight());
    clock.advance(120s); // spacing would allow a new start; the running one is joined instead
    auto second = gate->refreshPolicy();
    runTask(std::move(second));
    EXPECT_EQ(gate->policyMinimumVersion(), "2.0") << "the joiner returns once the refresh has ended";
    runTask(std::move(first));
    EXPECT_FALSE(gate->isRefreshInFlight());
    EXPECT_EQ(policyRequests(), 1);
}

// The spacing is measured on a clock that is never set back; the wall clock would have held
// every refresh off for a day here, so a raised minimum would go unenforced.
TEST_F(AppVersionGateTest, WallClockSetBackDoesNotHoldRefreshesOff)
{
    setMinimum("1.0");
    auto gate = makeGate();
    runTask(gate->refreshPolicy());
    clock.setWallTime(clock.now().addDays(-1));
    clock.advance(61s);
    setMinimum("5.0");
    runTask(gate->refreshPolicy());
    EXPECT_EQ(policyRequests(), 2);
    EXPECT_TRUE(gate->isUpdateRequired());
}

TEST_F(AppVersionGateTest, TimeAsleepCountsForTheLoopAndTheSpacing)
{
    setMinimum("1.0");
    auto gate = makeGate();
    gate->start();
    ASSERT_TRUE(waitUntil([&] { return policyRequests() == 1 && clock.pendingSleeps() == 1; }));
    clock.suspend(AppVersionGate::refreshPeriod);
    ASSERT_TRUE(waitUntil([&] { return policyRequests() == 2; }))
        << "after six hours asleep the woken loop refreshes at once";
    // The refresh ends and the loop sleeps again, so no request is left in flight.
    EXPECT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; }));
}

TEST_F(AppVersionGateTest, DestroyingTheGateEndsItsLoop)
{
    setMinimum("1.0");
    auto gate = makeGate();
    gate->start();
    ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; }));
    gate.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 0; }));
    clock.advance(AppVersionGate::refreshPeriod);
    QCoreApplication::processEvents();
    EXPECT_EQ(policyRequests(), 1);
}
