#include "platform/pulse/PulseAudioMicrophoneAccess.h"

#include "platform/NotificationCenter.h"
#include "platform/pulse/PulseAudioDeviceList.h"
#include "support/PrivatePulseServer.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

class PulseAudioMicrophoneAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivatePulseServer::available())
            GTEST_SKIP() << "needs pulseaudio";
    }

    std::unique_ptr<PulseAudioMicrophoneAccess> follow(const PrivatePulseServer &server)
    {
        auto access = std::make_unique<PulseAudioMicrophoneAccess>(
            PulseAudioMicrophoneAccess::Options { server.address(), 100ms, 500ms });
        access->setStatusChangedHandler([this] { ++changes; });
        return access;
    }

    static AudioAuthorizationStatus ask(PulseAudioMicrophoneAccess &access) { return access.authorizationStatus(); }

    std::atomic_int changes { 0 };
};

TEST_F(PulseAudioMicrophoneAccessTest, FollowsAServerThatStartsLaterStopsAndComesBack)
{
    PrivatePulseServer server;
    auto access = follow(server);
    // No server: not a refusal, nothing to ask, the recorder tells of it when it fails.
    EXPECT_EQ(ask(*access), AudioAuthorizationStatus::NotDetermined);
    EXPECT_TRUE(runTask(access->requestAccess()));

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitUntil([&] { return ask(*access) == AudioAuthorizationStatus::Authorized; }, 5000));
    EXPECT_GE(changes.load(), 1);

    const int before = changes.load();
    server.stop();
    EXPECT_TRUE(waitUntil([&] { return ask(*access) == AudioAuthorizationStatus::NotDetermined; }, 5000));
    EXPECT_GT(changes.load(), before);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitUntil([&] { return ask(*access) == AudioAuthorizationStatus::Authorized; }, 5000));
}

TEST_F(PulseAudioMicrophoneAccessTest, ARunningServerIsReadAtCreationWithoutACaptureStream)
{
    PrivatePulseServer server({ .virtualMicrophone = true, .refuseStrangers = false });
    ASSERT_TRUE(server.start());
    auto access = follow(server);
    EXPECT_EQ(ask(*access), AudioAuthorizationStatus::Authorized);
    EXPECT_TRUE(runTask(access->requestAccess()));
    // Reading the status again and again records nothing from any source.
    for (int i = 0; i < 100; ++i)
        ask(*access);
    QProcess outputs;
    outputs.setProcessEnvironment(server.clientEnvironment());
    outputs.start(
        QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs") });
    ASSERT_TRUE(outputs.waitForFinished(5000));
    // Lines of "index, module, client, source, format": a client's stream has a client index
    // (the virtual microphone's own stream belongs to its module).
    int clientStreams = 0;
    for (const QByteArray &line : outputs.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() > 2 && fields.at(2) != "-")
            ++clientStreams;
    }
    EXPECT_EQ(clientStreams, 0);
}

TEST_F(PulseAudioMicrophoneAccessTest, AServerThatRefusesThisClientIsADenial)
{
    PrivatePulseServer server({ .virtualMicrophone = false, .refuseStrangers = true });
    ASSERT_TRUE(server.start());
    auto access = follow(server);
    EXPECT_TRUE(waitUntil([&] { return ask(*access) == AudioAuthorizationStatus::Denied; }, 5000));
    EXPECT_FALSE(runTask(access->requestAccess()));
}

// The device list of a server that starts after the program, goes and comes back. Its server
// is the environment's, so PULSE_SERVER names the test's own for the list's life.
TEST_F(PulseAudioMicrophoneAccessTest, TheDeviceListFollowsTheServerToo)
{
    PrivatePulseServer server({ .virtualMicrophone = true, .refuseStrangers = false });
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server.address().toLocal8Bit());
    {
        NotificationCenter center;
        QStringList posted;
        QObject::connect(&center, &NotificationCenter::posted, [&](const QString &name) { posted << name; });
        PulseAudioDeviceList list(center);
        EXPECT_TRUE(list.inputDevices().isEmpty());
        ASSERT_TRUE(server.start());
        auto hasVirtualMicrophone = [&] {
            const auto defaultDevice = list.defaultInputDevice();
            return defaultDevice && defaultDevice->uid == QStringLiteral("virtmic");
        };
        EXPECT_TRUE(waitUntil(hasVirtualMicrophone, 10000));
        EXPECT_TRUE(waitUntil([&] { return posted.contains(AudioDeviceList::deviceListChanged); }));
        server.stop();
        EXPECT_TRUE(waitUntil([&] { return list.inputDevices().isEmpty() && !list.isConnected(); }, 10000));
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(waitUntil(hasVirtualMicrophone, 10000));
    }
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
}

// A server that takes the connection and never answers holds the list's creation (on the GUI
// thread, at start) for its bound alone.
TEST_F(PulseAudioMicrophoneAccessTest, AHungServerHoldsUpTheDeviceListForItsBoundOnly)
{
    PrivatePulseServer server;
    ASSERT_TRUE(server.start());
    server.pause();
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server.address().toLocal8Bit());
    NotificationCenter center;
    std::unique_ptr<PulseAudioDeviceList> list;
    std::future<void> made
        = std::async(std::launch::async, [&] { list = std::make_unique<PulseAudioDeviceList>(center); });
    // The bound is 3 s; a wait nothing wakes ends only when the server does.
    const bool returned = made.wait_for(10s) == std::future_status::ready;
    server.resume();
    made.wait();
    EXPECT_TRUE(returned) << "the device list waited on a hung server past its bound";
    EXPECT_FALSE(returned && list->isConnected());
    list.reset();
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
}

} // namespace
