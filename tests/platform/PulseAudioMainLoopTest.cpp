#include "platform/pulse/PulseAudioMainLoop.h"

#include "platform/NotificationCenter.h"
#include "platform/pulse/PulseAudioDeviceList.h"
#include "platform/pulse/PulseAudioMicrophoneAccess.h"
#include "platform/pulse/PulseAudioSystemVolume.h"
#include "support/PrivatePulseServer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::PrivatePulseServer;
using test::waitUntil;

// The threads of this process that run a libpulse main loop: ours, or libpulse's unnamed ones.
int pulseLoopThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "threaded-ml" || name.startsWith("lirwen.Pulse") || name.startsWith("lirwen.Microph"))
            ++count;
    }
    return count;
}

// The volume and the device list talk to the environment's server: PULSE_SERVER names the
// test's own while it runs.
class PulseAudioMainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivatePulseServer::available())
            GTEST_SKIP() << "needs pulseaudio";
        ASSERT_TRUE(server.start());
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
    }
    void TearDown() override
    {
        if (before.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", before);
    }

    const QByteArray before = qgetenv("PULSE_SERVER");
    PrivatePulseServer server { { .virtualMicrophone = true, .refuseStrangers = false } };
};

TEST_F(PulseAudioMainLoopTest, TheVolumeTheDevicesAndTheMicrophoneShareOneLoopThatGoesWithTheLast)
{
    ASSERT_TRUE(waitUntil([] { return pulseLoopThreads() == 0; }, 5000)) << pulseLoopThreads();
    {
        NotificationCenter center;
        auto volume = std::make_unique<PulseAudioSystemVolume>();
        auto devices = std::make_unique<PulseAudioDeviceList>(center);
        auto microphone = std::make_unique<PulseAudioMicrophoneAccess>(
            PulseAudioMicrophoneAccess::Options { server.address(), 100ms, 2000ms });
        EXPECT_TRUE(volume->isConnected());
        EXPECT_TRUE(devices->isConnected());
        EXPECT_EQ(microphone->authorizationStatus(), AudioAuthorizationStatus::Authorized);
        EXPECT_EQ(pulseLoopThreads(), 1);

        // The ones that go leave nothing behind on the loop: the list still follows the server.
        volume.reset();
        microphone.reset();
        server.stop();
        EXPECT_TRUE(waitUntil([&] { return !devices->isConnected(); }, 10000));
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto device = devices->defaultInputDevice();
                return device && device->uid == QStringLiteral("virtmic");
            },
            10000));
        EXPECT_EQ(pulseLoopThreads(), 1);

        // A client made after the others went gets the same running loop.
        PulseAudioSystemVolume again;
        EXPECT_TRUE(again.isConnected());
        EXPECT_EQ(pulseLoopThreads(), 1);
    }
    // A thread that was told to end may still be listed for a moment on a busy machine.
    EXPECT_TRUE(waitUntil([] { return pulseLoopThreads() == 0; }, 5000)) << pulseLoopThreads();
}

} // namespace
} // namespace lirwen
