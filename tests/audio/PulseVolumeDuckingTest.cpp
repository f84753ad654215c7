#include "audio/SystemVolumeDucker.h"
#include "platform/UserDefaults.h"
#include "platform/pulse/PulseAudioSystemVolume.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::PulseOutput;

const QString headphones = QStringLiteral("headphones");

// Ducking the test server's real sinks, read back with pactl.
class PulseVolumeDuckingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PulseOutput::available())
            GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
        output.emplace();
        volume.emplace();
        ASSERT_TRUE(volume->isConnected());
        ASSERT_TRUE(PulseOutput::setVolumePercent(PulseOutput::speakers, 50));
        ducker.emplace(*volume, defaults, dir.filePath(SystemVolumeDucker::stateFileName));
    }
    void TearDown() override
    {
        ducker.reset();
        volume.reset();
        output.reset();
    }
    static QList<int> both(int percent) { return { percent, percent }; }

    QTemporaryDir dir;
    UserDefaults defaults;
    std::optional<PulseOutput> output;
    std::optional<PulseAudioSystemVolume> volume;
    std::optional<SystemVolumeDucker> ducker;
};

TEST_F(PulseVolumeDuckingTest, LowersFollowsASwitchAndRestores)
{
    EXPECT_EQ(volume->defaultOutputSink(), PulseOutput::speakers);
    ducker->duck();
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), both(10));

    ASSERT_TRUE(output->loadSink(headphones));
    ASSERT_TRUE(PulseOutput::setVolumePercent(headphones, 80));
    QSignalSpy changed(&*volume, &SystemVolume::defaultOutputChanged);
    ASSERT_TRUE(PulseOutput::setDefault(headphones));
    ASSERT_TRUE(changed.wait(10000));
    QCoreApplication::processEvents(); // the ducker's queued observer
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), both(50));
    EXPECT_EQ(PulseOutput::volumePercent(headphones), both(16));

    ducker->unduck();
    EXPECT_EQ(PulseOutput::volumePercent(headphones), both(80));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), both(50));
}

TEST_F(PulseVolumeDuckingTest, IntensityZeroMutesAndGivesTheMuteBack)
{
    defaults.set(SystemVolumeDucker::intensitySetting.key(), 0.0);
    ducker->duck();
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), both(0));
    EXPECT_EQ(PulseOutput::muted(PulseOutput::speakers), true);
    ducker->unduck();
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), both(50));
    EXPECT_EQ(PulseOutput::muted(PulseOutput::speakers), false);
}

TEST_F(PulseVolumeDuckingTest, ChannelsAndLevelsAbove100PercentComeBackExactly)
{
    ASSERT_TRUE(PulseOutput::pactl({ "set-sink-volume", PulseOutput::speakers, "120%", "60%" }));
    ducker->duck();
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 24, 12 }));
    ducker->unduck();
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 120, 60 }));
}

// A sound server of the test's own, to stop, hang and restart without touching the shared one.
class PrivateSoundServer {
public:
    QString address() const { return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native")); }
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("pulseaudio"),
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--load=module-native-protocol-unix socket=") + m_dir.filePath(QStringLiteral("native")),
                QStringLiteral("--load=module-null-sink sink_name=private_out") });
        return m_process.waitForStarted(30000)
            && test::waitUntil(
                [this] {
                    return bool(PulseOutput::pactl({ QStringLiteral("-s"), address(), QStringLiteral("info") }));
                },
                20000);
    }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    ~PrivateSoundServer() { stop(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

// Points libpulse at another server for one scope.
class ScopedPulseServer {
public:
    explicit ScopedPulseServer(const QByteArray &address)
        : m_before(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address);
    }
    ~ScopedPulseServer()
    {
        if (m_before.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_before);
    }

private:
    QByteArray m_before;
};

TEST(PulseVolumeServerTest, AHungServerCostsABoundedWaitAndARestartedOneIsFoundAgain)
{
    if (!PulseOutput::available())
        GTEST_SKIP() << "needs pulseaudio, as scripts/with-test-services.sh runs it";
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    ScopedPulseServer scoped(server.address().toUtf8());
    PulseAudioSystemVolume volume;
    ASSERT_TRUE(volume.isConnected());
    EXPECT_EQ(volume.defaultOutputSink(), QStringLiteral("private_out"));

    server.signal(SIGSTOP);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(volume.outputVolume(QStringLiteral("private_out")));
    EXPECT_FALSE(volume.setMuted(QStringLiteral("private_out"), true));
    EXPECT_LT(timer.elapsed(), 10000); // about a second each
    server.signal(SIGCONT);

    server.stop();
    EXPECT_TRUE(test::waitUntil([&] { return !volume.defaultOutputSink(); }, 10000));
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(test::waitUntil([&] { return volume.defaultOutputSink() == QStringLiteral("private_out"); }, 20000));
    EXPECT_TRUE(volume.outputVolume(QStringLiteral("private_out")));
}

TEST(PulseVolumeAbsentTest, NothingIsLoweredAndNoCallWaitsLong)
{
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pelko-no-server");
    QElapsedTimer timer;
    timer.start();
    {
        PulseAudioSystemVolume volume;
        UserDefaults defaults;
        QTemporaryDir dir;
        SystemVolumeDucker ducker(volume, defaults, dir.filePath(SystemVolumeDucker::stateFileName));
        EXPECT_FALSE(volume.isConnected());
        EXPECT_FALSE(volume.defaultOutputSink());
        ducker.duck();
        EXPECT_FALSE(ducker.savedState());
        ducker.unduck();
    }
    EXPECT_LT(timer.elapsed(), 20000);
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
}

} // namespace
} // namespace lirwen
