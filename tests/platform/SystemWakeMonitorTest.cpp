#include "platform/SystemWakeMonitor.h"

#include "support/ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;

TEST(SystemWakeMonitorTest, OnlyTimeAsleepCountsAsAWake)
{
    test::ManualClock clock;
    SystemWakeMonitor monitor(clock);
    QSignalSpy woke(&monitor, &SystemWakeMonitor::didWake);

    clock.advance(1h); // awake the whole time
    EXPECT_EQ(woke.count(), 0);
    clock.suspend(1s); // too short to tell from scheduling noise
    clock.advance(SystemWakeMonitor::checkInterval);
    EXPECT_EQ(woke.count(), 0);

    clock.suspend(10min);
    EXPECT_EQ(woke.count(), 1);
    clock.advance(1min);
    EXPECT_EQ(woke.count(), 1);
}
