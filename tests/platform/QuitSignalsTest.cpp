#include "platform/QuitSignals.h"

#include "support/TestCase.h"
#include "support/TestChild.h"
#include "support/TestEnvironment.h"

#include <QProcess>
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

// How the program was started: with the quit signals' default action, or with one of them
// ignored (nohup ignores SIGHUP, a shell's background job SIGINT).
struct StartCase {
    const char *name;
    int ignoredAtStart; // 0: none
};

const StartCase startCases[] = {
    { "nothingIgnored", 0 },
    { "hangUpIgnored", SIGHUP },
    { "interruptIgnored", SIGINT },
};

class QuitSignalsAtStart : public ::testing::TestWithParam<StartCase> { };

// Runs in a child started that way, as the handlers are installed once per process.
TEST_P(QuitSignalsAtStart, AnIgnoredSignalStaysIgnoredAndTheOthersQuitInOrder)
{
    const int ignored = GetParam().ignoredAtStart;
    const QList<int> quitSignals { SIGHUP, SIGTERM, SIGINT };
    if (qEnvironmentVariableIsSet("PELKO_QUIT_SIGNALS_CHILD")) {
        QuitSignals::install();
        QuitSignals watcher;
        QSignalSpy quit(&watcher, &QuitSignals::quitRequested);
        QList<int> expected;
        for (const int signal : quitSignals) {
            struct sigaction now { };
            ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
            EXPECT_EQ(now.sa_handler == SIG_IGN, signal == ignored) << "signal " << signal;
            EXPECT_NE(now.sa_handler, SIG_DFL) << "signal " << signal;
            if (signal != ignored)
                expected << signal;
            ASSERT_EQ(::raise(signal), 0);
        }
        ASSERT_TRUE(test::waitUntil([&] { return quit.size() >= expected.size(); }));
        QList<int> asked;
        for (const QList<QVariant> &arguments : std::as_const(quit))
            asked << arguments.first().toInt();
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(QuitSignals::takePending(), std::nullopt);
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELKO_QUIT_SIGNALS_CHILD"), QStringLiteral("1"));
    const auto child = test::startTestChild(test::currentTestName(), environment, [ignored] {
        for (const int signal : { SIGHUP, SIGTERM, SIGINT })
            ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
    });
    ASSERT_TRUE(child->waitForFinished(60'000));
    const QByteArray output = child->readAll();
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child->exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

INSTANTIATE_TEST_SUITE_P(Starts, QuitSignalsAtStart, ::testing::ValuesIn(startCases), test::CaseName());

} // namespace
