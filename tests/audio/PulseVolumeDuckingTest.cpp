#include "audio/SystemVolumeDucker.h"
#include "platform/PulseAudioSystemVolume.h"
#include "platform/UserDefaults.h"
#include "support/PulseOutput.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    defaults.set(SystemVolumeDucker::intensityKey, 0.0);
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
