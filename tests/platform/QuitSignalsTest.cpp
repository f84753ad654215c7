#include "platform/QuitSignals.h"

#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// A signal before anyone watches (the program's objects are still being made) waits to be taken.
TEST(QuitSignalsTest, ASignalBeforeAnyoneWatchesWaitsUntilTaken)
{
    QuitSignals::install();
    EXPECT_EQ(QuitSignals::takePending(), std::nullopt);
    for (const int signal : { SIGHUP, SIGTERM, SIGINT }) {
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(QuitSignals::takePending(), signal);
        EXPECT_EQ(QuitSignals::takePending(), std::nullopt);
    }
}

TEST(QuitSignalsTest, TheWatcherAsksToQuitForEachOfTheThree)
{
    QuitSignals::install();
    QuitSignals watcher;
    QSignalSpy quit(&watcher, &QuitSignals::quitRequested);
    for (const int signal : { SIGHUP, SIGTERM, SIGINT }) {
        ASSERT_EQ(::raise(signal), 0);
        ASSERT_TRUE(test::waitUntil([&] { return !quit.isEmpty(); }));
        EXPECT_EQ(quit.takeFirst().first().toInt(), signal);
    }
}

} // namespace
