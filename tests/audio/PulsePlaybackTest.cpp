// Playback and the microphone meter against the test sound server, on sinks and sources of
// the tests' own. Runs only under scripts/with-test-services.sh.
#include "audio/AudioInputDeviceManager.h"
#include "audio/DictationAudioPlayer.h"
#include "audio/DictationPlaybackCoordinator.h"
#include "audio/MicrophoneInputLevelMonitor.h"
#include "audio/OggOpusDecoder.h"
#include "audio/PulseTestSupport.h"
#include "audio/RecordingFiles.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/pulse/PulseAudioDeviceList.h"
#include "platform/pulse/PulseAudioMicrophoneAccess.h"
#include "platform/qt/QtCaptureUnit.h"
#include "platform/qt/QtWavPlayer.h"
#include "support/OggOpusFileCheck.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

namespace lirwen {
namespace {

bool hasTestSoundServer()
{
    return !qEnvironmentVariableIsEmpty("PELKO_TEST_PULSE");
}

void pause(int ms)
{
    test::waitUntil([] { return false; }, ms);
}

class PulsePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasTestSoundServer())
            GTEST_SKIP() << "no test sound server (run under scripts/with-test-services.sh)";
        ASSERT_TRUE(m_sink.isReady()) << "cannot load a null sink";
    }
    QString recording(const QString &name, double seconds)
    {
        const QString file = m_dir.filePath(name);
        test::writeRecording(file, test::sine(1000.0, 48000.0, quint64(seconds * 48000), 1, 0.5f));
        return file;
    }
    std::unique_ptr<DictationAudioPlayer> player(const QString &file)
    {
        const QString sink = m_sink.name();
        return std::make_unique<DictationAudioPlayer>(
            file, QUuid::createUuid(), 0.0, false, QtWavPlayer::factory([sink] { return sink; }));
    }
    static bool waitForEnd(DictationAudioPlayer &p)
    {
        return test::waitUntil([&] { return !p.isPlaying(); }, 15000);
    }
    // Waits until the sink has sounded for `seconds`: a new stream on a null sink starts about
    // a second late, so wall time says little about the position.
    static bool waitUntilHeard(test::SourceRecording &heard, double seconds)
    {
        return test::waitUntil(
            [&] {
                const auto stretches = test::soundStretches(heard.samplesSoFar(), 48000.0);
                return !stretches.empty() && total(stretches) >= seconds;
            },
            10000);
    }
    static double total(const std::vector<double> &stretches)
    {
        return std::accumulate(stretches.begin(), stretches.end(), 0.0);
    }

    test::PulseOutput m_server; // first: one test at a time on the shared server
    QTemporaryDir m_dir;
    test::TestSink m_sink { test::uniqueName(QStringLiteral("pelko_playback_sink")) };
};

TEST_F(PulsePlaybackTest, ARecordingReachesTheSinkWithItsFullLength)
{
    auto p = player(recording(QStringLiteral("two.opus"), 2.0));
    test::SourceRecording heard(m_sink.monitorName());
    pause(300);
    test::runTask(p->togglePlayback());
    ASSERT_TRUE(p->isPlaying());
    ASSERT_TRUE(waitForEnd(*p));
    EXPECT_EQ(p->currentTime(), 0.0);
    pause(300);
    const auto stretches = test::soundStretches(heard.stop(), 48000.0);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_NEAR(stretches[0], 2.0, 0.05);
    p->tearDown();
}

TEST_F(PulsePlaybackTest, APauseAtOneSecondResumesThere)
{
    auto p = player(recording(QStringLiteral("three.opus"), 3.0));
    test::SourceRecording heard(m_sink.monitorName());
    pause(300);
    test::runTask(p->togglePlayback());
    ASSERT_TRUE(p->isPlaying());
    ASSERT_TRUE(waitUntilHeard(heard, 1.0));
    test::runTask(p->togglePlayback()); // pause
    ASSERT_FALSE(p->isPlaying());
    const double pausedAt = p->currentTime();
    EXPECT_NEAR(pausedAt, 1.0, 0.15);
    pause(600);
    EXPECT_EQ(p->currentTime(), pausedAt);
    test::runTask(p->togglePlayback());
    ASSERT_TRUE(waitForEnd(*p));
    pause(300);
    const auto stretches = test::soundStretches(heard.stop(), 48000.0);
    ASSERT_EQ(stretches.size(), 2u);
    // Nothing skipped and nothing repeated: the two parts make the recording once.
    EXPECT_NEAR(stretches[0], pausedAt, 0.1);
    EXPECT_NEAR(total(stretches), 3.0, 0.05);
    p->tearDown();
}

TEST_F(PulsePlaybackTest, ASecondPlayerStopsTheFirst)
{
    auto first = player(recording(QStringLiteral("long.opus"), 3.0));
    auto second = player(recording(QStringLiteral("short.opus"), 1.0));
    test::SourceRecording heard(m_sink.monitorName());
    pause(300);
    test::runTask(first->togglePlayback());
    ASSERT_TRUE(waitUntilHeard(heard, 0.5));
    test::runTask(second->togglePlayback());
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    ASSERT_TRUE(waitForEnd(*second));
    pause(300);
    EXPECT_FALSE(first->isPlaying());
    const double heardSeconds = total(test::soundStretches(heard.stop(), 48000.0));
    EXPECT_NEAR(heardSeconds, 0.5 + 1.0, 0.15);
    first->tearDown();
    second->tearDown();
}

TEST_F(PulsePlaybackTest, AnUnknownSinkNameFallsBackToTheDefaultOutput)
{
    // What a sink that went away leaves: Qt's default output, still a player (not played here:
    // a new stream on the shared sinks would disturb the capture tests).
    QtWavPlayer wav(OggOpusDecoder::makeWAVData(std::vector<float>(4800, 0.0f), 1, 48000.0),
        [] { return QStringLiteral("pelko_no_such_sink"); });
    EXPECT_NEAR(wav.duration(), 0.1, 1e-9);
    EXPECT_EQ(wav.currentTime(), 0.0);
}

// The meter on two microphones of its own, each the monitor of a sink the test plays into.
class PulseMeterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasTestSoundServer())
            GTEST_SKIP() << "no test sound server (run under scripts/with-test-services.sh)";
        ASSERT_TRUE(m_sinkA.isReady() && m_sinkB.isReady());
        ASSERT_TRUE(m_micA.isLoaded() && m_micB.isLoaded());
        QByteArray previous;
        test::runProgram(QStringLiteral("pactl"), { QStringLiteral("get-default-source") }, &previous);
        m_previousDefault = QString::fromUtf8(previous.trimmed());
        setDefaultSource(micA);
        const QString speech = m_dir.filePath(QStringLiteral("speech.wav"));
        ASSERT_TRUE(test::runProgram(QStringLiteral("espeak-ng"),
            { QStringLiteral("-w"), speech, QStringLiteral("Hello, this is a test of the microphone meter.") }));
        m_speech = speech;
        m_list = std::make_unique<PulseAudioDeviceList>(m_center);
        ASSERT_TRUE(test::waitUntil([&] { return defaultIs(micA); }, 5000));
        m_manager = std::make_unique<AudioInputDeviceManager>(*m_list, m_center, m_defaults);
        m_manager->useSystemDefault();
        m_access = std::make_unique<PulseAudioMicrophoneAccess>();
        m_monitor = std::make_unique<MicrophoneInputLevelMonitor>(
            *m_manager, *m_access, [] { return std::make_unique<QtCaptureUnit>(); }, SystemClock::shared(), m_center);
        QObject::connect(m_monitor.get(), &MicrophoneInputLevelMonitor::powerLevelChanged,
            [this] { m_loudest = std::max(m_loudest, m_monitor->powerLevel()); });
    }
    void TearDown() override
    {
        m_monitor.reset();
        if (!m_previousDefault.isEmpty())
            setDefaultSource(m_previousDefault);
    }
    static void setDefaultSource(const QString &name)
    {
        test::runProgram(QStringLiteral("pactl"), { QStringLiteral("set-default-source"), name });
    }
    bool defaultIs(const QString &uid) const
    {
        const auto device = m_list->defaultInputDevice();
        return device && device->uid == uid;
    }
    // The loudest meter reading while `work` runs and a moment after.
    double loudestDuring(const std::function<void()> &work)
    {
        m_loudest = 0.0;
        work();
        pause(200);
        return m_loudest;
    }
    double loudestWhileSpeaking(const test::TestSink &sink)
    {
        return loudestDuring([&] {
            QProcess paplay;
            paplay.start(QStringLiteral("paplay"), { QStringLiteral("-d"), sink.name(), m_speech });
            test::waitUntil([&] { return paplay.state() == QProcess::NotRunning; }, 20000);
        });
    }

    test::PulseOutput m_server; // first: its default-source switch would cut other captures
    QTemporaryDir m_dir;
    const QString micA = test::uniqueName(QStringLiteral("pelko_meter_mic_a"));
    const QString micB = test::uniqueName(QStringLiteral("pelko_meter_mic_b"));
    test::TestSink m_sinkA { test::uniqueName(QStringLiteral("pelko_meter_sink_a")) };
    test::TestSink m_sinkB { test::uniqueName(QStringLiteral("pelko_meter_sink_b")) };
    test::LoadedModule m_micA { { QStringLiteral("module-remap-source"),
        QStringLiteral("master=") + m_sinkA.monitorName(), QStringLiteral("source_name=") + micA } };
    test::LoadedModule m_micB { { QStringLiteral("module-remap-source"),
        QStringLiteral("master=") + m_sinkB.monitorName(), QStringLiteral("source_name=") + micB } };
    QString m_previousDefault;
    QString m_speech;
    NotificationCenter m_center;
    UserDefaults m_defaults;
    std::unique_ptr<PulseAudioDeviceList> m_list;
    std::unique_ptr<AudioInputDeviceManager> m_manager;
    std::unique_ptr<PulseAudioMicrophoneAccess> m_access;
    std::unique_ptr<MicrophoneInputLevelMonitor> m_monitor;
    double m_loudest = 0.0;
};

TEST_F(PulseMeterTest, RisesWithSpeechStaysLowInSilenceAndFollowsTheDefaultSource)
{
    test::runTask(m_monitor->startMonitoring());
    ASSERT_TRUE(m_monitor->isMonitoring());
    pause(500);
    EXPECT_LT(loudestDuring([] { pause(1000); }), 0.05) << "silence";
    EXPECT_GT(loudestWhileSpeaking(m_sinkA), 0.5) << "speech";

    setDefaultSource(micB);
    ASSERT_TRUE(test::waitUntil([&] { return defaultIs(micB); }, 5000));
    pause(800); // the capture is rebuilt on the new default
    EXPECT_TRUE(m_monitor->isMonitoring());
    EXPECT_LT(loudestWhileSpeaking(m_sinkA), 0.05) << "the old microphone is no longer metered";
    EXPECT_GT(loudestWhileSpeaking(m_sinkB), 0.5) << "the new default is";

    m_monitor->stopMonitoring();
    EXPECT_EQ(m_monitor->powerLevel(), 0.0);
}

} // namespace
} // namespace lirwen
