#include "platform/pulse/PulseAudioConnection.h"

#include "platform/pulse/PulseAudioMainLoop.h"
#include "support/PrivatePulseServer.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <pulse/def.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::PrivatePulseServer;
using test::waitUntil;

// A connection to the test's own server that counts what it is told.
struct CountedConnection {
    explicit CountedConnection(const QString &server, std::chrono::milliseconds retryInterval = 20ms)
    {
        connection = PulseAudioConnection::make({ server.toLocal8Bit(), retryInterval },
            {
                [this](pa_context *) { ++ready; },
                [this](int error) {
                    ++lost;
                    if (error == PA_ERR_ACCESS)
                        ++refused;
                },
            });
        PulseAudioLoopLock lock(connection->mainloop());
        connection->connect();
    }

    bool isReady() const
    {
        PulseAudioLoopLock lock(connection->mainloop());
        return connection->isReady();
    }

    std::atomic_int ready { 0 };
    std::atomic_int lost { 0 };
    std::atomic_int refused { 0 };
    std::unique_ptr<PulseAudioConnection> connection; // last: it goes before the counts
};

class PulseAudioConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivatePulseServer::available())
            GTEST_SKIP() << "needs pulseaudio";
    }
};

TEST_F(PulseAudioConnectionTest, TriesAgainUntilTheServerStartsAndAfterItGoes)
{
    PrivatePulseServer server;
    CountedConnection counted(server.address());
    // Each attempt without a server is a loss, and another attempt follows.
    EXPECT_TRUE(waitUntil([&] { return counted.lost.load() >= 3; }, 10000)) << counted.lost.load();
    EXPECT_EQ(counted.ready.load(), 0);
    EXPECT_FALSE(counted.isReady());

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitUntil([&] { return counted.ready.load() == 1; }, 10000));
    EXPECT_TRUE(counted.isReady());

    const int lostBefore = counted.lost.load();
    server.stop();
    EXPECT_TRUE(waitUntil([&] { return counted.lost.load() > lostBefore; }, 10000));
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitUntil([&] { return counted.ready.load() == 2; }, 10000));
    EXPECT_TRUE(counted.isReady());
    EXPECT_EQ(counted.refused.load(), 0);
}

TEST_F(PulseAudioConnectionTest, ARefusalIsReportedAsSuchAndAskedAgain)
{
    PrivatePulseServer server({ .virtualMicrophone = false, .refuseStrangers = true });
    ASSERT_TRUE(server.start());
    CountedConnection counted(server.address());
    EXPECT_TRUE(waitUntil([&] { return counted.refused.load() >= 2; }, 10000)) << counted.refused.load();
    EXPECT_EQ(counted.ready.load(), 0);
}

// The clients the server knows of, other than the pactl that asks.
int serverClients(const PrivatePulseServer &server)
{
    QProcess pactl;
    pactl.setProcessEnvironment(server.clientEnvironment());
    pactl.start(
        QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("clients") });
    if (!pactl.waitForFinished(5000))
        return -1;
    int clients = 0;
    for (const QByteArray &line : pactl.readAllStandardOutput().split('\n'))
        if (!line.isEmpty() && !line.contains("pactl"))
            ++clients;
    return clients;
}

TEST_F(PulseAudioConnectionTest, AConnectionThatGoesLeavesNothingOnTheServerOrTheLoop)
{
    PrivatePulseServer server;
    ASSERT_TRUE(server.start());
    auto connected = std::make_unique<CountedConnection>(server.address());
    ASSERT_TRUE(waitUntil([&] { return connected->isReady(); }, 10000));
    EXPECT_EQ(serverClients(server), 1);
    connected.reset();
    EXPECT_TRUE(waitUntil([&] { return serverClients(server) == 0; }, 10000));

    // One whose next attempt is due within 5 ms: its timer goes with it (a sanitizer build
    // sees one that stays fire into freed memory while the other's attempts go on).
    server.stop();
    auto retrying = std::make_unique<CountedConnection>(server.address(), 5ms);
    ASSERT_TRUE(waitUntil([&] { return retrying->lost.load() >= 2; }, 10000));
    retrying->connection.reset();
    const int lostBefore = retrying->lost.load();
    CountedConnection other(server.address(), 5ms);
    EXPECT_TRUE(waitUntil([&] { return other.lost.load() >= 10; }, 10000));
    EXPECT_EQ(retrying->lost.load(), lostBefore);
}

TEST_F(PulseAudioConnectionTest, AWaitEndsAtOnceWhenTheAttemptFails)
{
    PrivatePulseServer server; // never started
    CountedConnection counted(server.address(), 60s);
    PulseAudioLoopLock lock(counted.connection->mainloop());
    counted.connection->connect();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(counted.connection->waitUntil(30s, [&] { return counted.connection->isReady(); }));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(counted.connection->isConnecting());
}

} // namespace
} // namespace lirwen
