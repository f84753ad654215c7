#include "audio/MicrophoneInputLevelMonitor.h"

#include "audio/AudioInputDeviceManager.h"
#include "audio/LevelEmitThrottle.h"
#include "audio/MicrophoneInputLevelMonitorError.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeCaptureUnit.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/ManualClock.h"
#include "support/OggOpusFileCheck.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

const AudioDeviceList::Device builtIn { 11, QStringLiteral("Built-in Microphone"),
    QStringLiteral("alsa_input.builtin") };
const AudioDeviceList::Device headset { 12, QStringLiteral("USB Headset"), QStringLiteral("alsa_input.usb-headset") };

// A constant signal: its RMS is its value.
WavFile level(float value, double seconds = 1.0)
{
    return WavFile { 48000.0, 1, std::vector<float>(size_t(48000 * seconds), value) };
}

class MicrophoneInputLevelMonitorTest : public ::testing::Test {
protected:
    MicrophoneInputLevelMonitorTest()
    {
        m_devices.reset({ builtIn, headset }, builtIn);
        m_manager.useSystemDefault();
        m_capture->setAudio(level(0.1f));
    }
    ~MicrophoneInputLevelMonitorTest() override
    {
        m_monitor.reset();
        settle();
    }
    MicrophoneInputLevelMonitor &monitor()
    {
        if (!m_monitor) {
            m_monitor = std::make_unique<MicrophoneInputLevelMonitor>(
                m_manager, m_access, test::FakeCaptureUnit::factory(m_capture), m_clock, m_center);
            m_monitor->setRetrySleep([this](std::chrono::milliseconds pause) {
                QMutexLocker lock(&m_sleepMutex);
                m_sleeps.append(pause);
            });
        }
        return *m_monitor;
    }
    void start() { test::runTask(monitor().startMonitoring()); }
    static void settle()
    {
        test::waitUntil([] { return false; }, 30);
    }
    // Plays a slice and lets its level reach the GUI thread.
    void play(quint64 frames)
    {
        ASSERT_TRUE(m_capture->play(frames));
        settle();
    }

    NotificationCenter m_center;
    test::FakeAudioDeviceList m_devices { m_center };
    UserDefaults m_defaults;
    AudioInputDeviceManager m_manager { m_devices, m_center, m_defaults };
    test::FakeMicrophoneAccess m_access;
    test::ManualClock m_clock;
    test::RecordingSystemLog m_log;
    std::shared_ptr<test::FakeCaptureScript> m_capture = std::make_shared<test::FakeCaptureScript>();
    QMutex m_sleepMutex;
    QList<std::chrono::milliseconds> m_sleeps;
    std::unique_ptr<MicrophoneInputLevelMonitor> m_monitor;
};

struct LevelCase {
    const char *name;
    float rms;
    double level;
};

class LevelMappingTest : public ::testing::TestWithParam<LevelCase> { };

TEST_P(LevelMappingTest, MapsDecibelsBetweenMinus60AndZero)
{
    EXPECT_NEAR(MicrophoneInputLevelMonitor::levelForRMS(GetParam().rms), GetParam().level, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelMappingTest,
    ::testing::Values(LevelCase { "silence", 0.0f, 0.0 }, LevelCase { "minus60dB", 0.001f, 0.0 },
        LevelCase { "minus40dB", 0.01f, 1.0 / 3.0 }, LevelCase { "minus20dB", 0.1f, 2.0 / 3.0 },
        LevelCase { "fullScale", 1.0f, 1.0 }, LevelCase { "overFullScale", 2.5f, 1.0 }),
    test::CaseName());

TEST(LevelEmitThrottleTest, LetsOneUpdateThroughEvery50Milliseconds)
{
    test::ManualClock clock;
    LevelEmitThrottle throttle(clock);
    EXPECT_TRUE(throttle.shouldEmit());
    EXPECT_FALSE(throttle.shouldEmit());
    clock.advance(49ms);
    EXPECT_FALSE(throttle.shouldEmit());
    clock.advance(1ms);
    EXPECT_TRUE(throttle.shouldEmit());
}

TEST_F(MicrophoneInputLevelMonitorTest, StartsOnTheEffectiveDeviceAndShowsItsLevel)
{
    QSignalSpy monitoring(&monitor(), &MicrophoneInputLevelMonitor::isMonitoringChanged);
    start();
    EXPECT_TRUE(monitor().isMonitoring());
    EXPECT_FALSE(monitor().authorizationDenied());
    EXPECT_EQ(m_capture->runningDeviceUID(), builtIn.uid);
    play(480);
    EXPECT_NEAR(monitor().powerLevel(), 2.0 / 3.0, 1e-3);
    EXPECT_EQ(monitoring.count(), 1);

    start(); // running already: nothing happens
    EXPECT_EQ(m_capture->startCount(), 1);

    monitor().stopMonitoring();
    EXPECT_FALSE(m_capture->isRunning());
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_EQ(monitor().powerLevel(), 0.0);
    settle();
    EXPECT_EQ(monitor().powerLevel(), 0.0);
}

TEST_F(MicrophoneInputLevelMonitorTest, AtMostTwentyOneUpdatesInASecondOfFiveMillisecondSlices)
{
    // Each slice a little louder, so every update that gets through is a change.
    std::vector<float> ramp;
    for (int slice = 0; slice < 200; ++slice)
        ramp.insert(ramp.end(), 240, 0.002f * float(std::pow(1.02, slice)));
    m_capture->setAudio(WavFile { 48000.0, 1, ramp });
    m_capture->setBlockFrames(240);
    start();
    QSignalSpy updates(&monitor(), &MicrophoneInputLevelMonitor::powerLevelChanged);
    for (int slice = 0; slice < 200; ++slice) {
        ASSERT_TRUE(m_capture->play(240));
        m_clock.advance(5ms);
    }
    settle();
    EXPECT_GE(updates.count(), 19);
    EXPECT_LE(updates.count(), 21);
}

struct PermissionCase {
    const char *name;
    AudioAuthorizationStatus status;
    bool answer;
    int requests;
};

class MonitorPermissionTest : public MicrophoneInputLevelMonitorTest,
                              public ::testing::WithParamInterface<PermissionCase> { };

TEST_P(MonitorPermissionTest, RefusedAccessOpensNoDevice)
{
    m_access.status = GetParam().status;
    m_access.answer = GetParam().answer;
    start();
    EXPECT_TRUE(monitor().authorizationDenied());
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_EQ(m_capture->unitsCreated(), 0);
    EXPECT_EQ(m_access.requests, GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitorPermissionTest,
    ::testing::Values(PermissionCase { "refusedWhenAsked", AudioAuthorizationStatus::NotDetermined, false, 1 },
        PermissionCase { "denied", AudioAuthorizationStatus::Denied, true, 0 },
        PermissionCase { "restricted", AudioAuthorizationStatus::Restricted, true, 0 }),
    test::CaseName());

TEST_F(MicrophoneInputLevelMonitorTest, AccessGrantedWhenAskedStartsTheMeter)
{
    m_access.status = AudioAuthorizationStatus::NotDetermined;
    start();
    EXPECT_EQ(m_access.requests, 1);
    EXPECT_FALSE(monitor().authorizationDenied());
    EXPECT_TRUE(monitor().isMonitoring());
}

TEST_F(MicrophoneInputLevelMonitorTest, ThreeFailedStartsLeaveTheMeterIdleAfterTwoPauses)
{
    m_capture->failNextStarts(3);
    start();
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_EQ(monitor().powerLevel(), 0.0);
    EXPECT_EQ(m_capture->startCount(), 3);
    EXPECT_EQ(m_sleeps, (QList<std::chrono::milliseconds> { 100ms, 100ms }));
    EXPECT_FALSE(m_capture->isRunning());
}

TEST_F(MicrophoneInputLevelMonitorTest, ASecondAttemptThatWorksStartsTheMeter)
{
    m_capture->failNextStarts(1);
    start();
    EXPECT_TRUE(monitor().isMonitoring());
    EXPECT_EQ(m_sleeps.size(), 1);
}

TEST_F(MicrophoneInputLevelMonitorTest, NoDeviceMeansNoMeter)
{
    m_devices.reset({}, std::nullopt);
    start();
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_EQ(m_capture->unitsCreated(), 0);
}

TEST_F(MicrophoneInputLevelMonitorTest, FollowsASwitchOfTheDefaultInput)
{
    m_capture->setAudio(headset.uid, level(0.01f));
    start();
    play(480);
    EXPECT_NEAR(monitor().powerLevel(), 2.0 / 3.0, 1e-3);
    m_devices.setDefault(headset);
    ASSERT_TRUE(test::waitUntil([&] { return m_capture->runningDeviceUID() == headset.uid; }, 3000));
    m_clock.advance(100ms);
    play(480);
    EXPECT_TRUE(monitor().isMonitoring());
    EXPECT_NEAR(monitor().powerLevel(), 1.0 / 3.0, 1e-3);
}

TEST_F(MicrophoneInputLevelMonitorTest, UnpluggingTheLastMicrophoneStopsTheMeter)
{
    start();
    play(480);
    ASSERT_GT(monitor().powerLevel(), 0.0);
    m_devices.setDevices({});
    m_devices.setDefault(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return !monitor().isMonitoring(); }, 3000));
    EXPECT_TRUE(test::waitUntil([&] { return !m_capture->isRunning(); }, 3000));
    settle();
    EXPECT_EQ(monitor().powerLevel(), 0.0);
}

TEST_F(MicrophoneInputLevelMonitorTest, ADeviceThatRefusesThreeTimesAfterAChangeEndsMonitoring)
{
    start();
    m_capture->failNextStarts(3);
    m_devices.setDefault(headset);
    ASSERT_TRUE(test::waitUntil([&] { return !monitor().isMonitoring(); }, 3000));
    EXPECT_EQ(monitor().powerLevel(), 0.0);
    EXPECT_EQ(m_sleeps.size(), 2);
}

TEST_F(MicrophoneInputLevelMonitorTest, ACaptureFailureDropsTheMeterInsteadOfFreezingIt)
{
    start();
    play(480);
    ASSERT_GT(monitor().powerLevel(), 0.0);
    ASSERT_TRUE(m_capture->failMidStream());
    EXPECT_TRUE(test::waitUntil([&] { return monitor().powerLevel() == 0.0; }, 3000));
    EXPECT_TRUE(m_log.contains(QStringLiteral("MicrophoneInputLevelMonitor CoreAudioRecorder error")));
}

TEST_F(MicrophoneInputLevelMonitorTest, RestartRebuildsOnThePickedMicrophone)
{
    start();
    m_manager.selectDevice({ headset.id, headset.name, headset.uid });
    test::runTask(monitor().restartMonitoring());
    EXPECT_TRUE(monitor().isMonitoring());
    EXPECT_EQ(m_capture->runningDeviceUID(), headset.uid);
    EXPECT_EQ(m_capture->startCount(), 2);
}

TEST_F(MicrophoneInputLevelMonitorTest, RestartWhenIdleStarts)
{
    test::runTask(monitor().restartMonitoring());
    EXPECT_TRUE(monitor().isMonitoring());
}

TEST_F(MicrophoneInputLevelMonitorTest, DestroyedDuringRetriesItEndsThemAndNoLateLevelArrives)
{
    m_capture->failNextStarts(3);
    monitor().setRetrySleep([](std::chrono::milliseconds) { QThread::msleep(150); });
    auto starting = monitor().startMonitoring();
    QThread::msleep(50); // the first attempt has failed; the engine sleeps
    m_monitor.reset();
    EXPECT_LT(m_capture->startCount(), 3);
    test::runTask(std::move(starting)); // resumes without its monitor
    settle();
    EXPECT_FALSE(m_capture->isRunning());
}

TEST_F(MicrophoneInputLevelMonitorTest, LevelsInFlightWhenItIsDestroyedReachNobody)
{
    start();
    ASSERT_TRUE(m_capture->play(480)); // a level is posted to the GUI thread
    m_monitor.reset();
    settle(); // dropped, not delivered to a freed monitor
    EXPECT_FALSE(m_capture->isRunning());
}

TEST_F(MicrophoneInputLevelMonitorTest, ALevelTakenBeforeAStopDoesNotArriveAfterIt)
{
    start();
    ASSERT_TRUE(m_capture->play(480)); // posted, not yet applied
    monitor().stopMonitoring();
    settle();
    EXPECT_EQ(monitor().powerLevel(), 0.0);
}

TEST(MicrophoneInputLevelMonitorErrorTest, TheTwoConfigurationErrors)
{
    EXPECT_STREQ(MicrophoneInputLevelMonitorError::noInputDevice().what(), "No input device selected.");
    EXPECT_EQ(MicrophoneInputLevelMonitorError::noInputDevice().platformError().code, -4);
    EXPECT_EQ(MicrophoneInputLevelMonitorError::releasedDuringConfiguration().platformError().code, -5);
    EXPECT_EQ(MicrophoneInputLevelMonitorError::releasedDuringConfiguration().platformError().domain,
        QStringLiteral("MicrophoneInputLevelMonitor"));
}

} // namespace
} // namespace lirwen
