// End-to-end capture through the sound server's virtual microphone "virtmic", whose sink
// "virtmic_sink" a test plays into. Runs only under scripts/with-test-services.sh.
#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioRecorder.h"
#include "audio/PulseTestSupport.h"
#include "audio/RealtimePCMEncoder.h"
#include "platform/AppFolders.h"
#include "platform/CaptureUnitError.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/WavFile.h"
#include "platform/pulse/PulseAudioDeviceList.h"
#include "platform/pulse/PulseAudioMicrophoneAccess.h"
#include "platform/qt/QtCaptureUnit.h"
#include "support/OggOpusFileCheck.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

const QString virtmic = QStringLiteral("virtmic");

using test::LoadedModule;

class PulseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PELKO_TEST_PULSE"))
            GTEST_SKIP() << "no test sound server (PELKO_TEST_PULSE is unset; run under scripts/with-test-services.sh)";
        m_env.set(QStringLiteral("HOME"), m_dir.path());
        m_env.set(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        m_list = std::make_unique<PulseAudioDeviceList>(m_center);
        ASSERT_TRUE(m_list->isConnected()) << "the sound server is not reachable";
        m_manager = std::make_unique<AudioInputDeviceManager>(*m_list, m_center, m_defaults);
        const auto devices = m_manager->inputDevices();
        const auto mic = std::find_if(devices.begin(), devices.end(), [](const auto &d) { return d.uid == virtmic; });
        ASSERT_NE(mic, devices.end()) << "no virtmic source";
        m_manager->selectDevice(*mic);
        m_recorder = std::make_unique<AudioRecorder>(
            *m_manager, RecordingFileLocator(m_folders, SystemClock::shared()),
            [] { return std::make_unique<QtCaptureUnit>(); }, SystemClock::shared(), m_center);
        // What the realtime session does with each block: 16 kHz PCM cut into chunks.
        m_recorder->setStreamingHandler([this](const AudioStreamBuffer &buffer) {
            QMutexLocker lock(&m_mutex);
            m_streamedFrames += buffer.frameCount;
            m_streamRate = buffer.sampleRate;
            std::lock_guard encoderLock(m_encoder.lock());
            if (auto pcm = m_encoder.convert(buffer))
                m_encoder.appendPending(*pcm);
            for (const QByteArray &chunk : m_encoder.takeChunks(true))
                m_chunkSizes.append(chunk.size());
        });
    }
    void TearDown() override
    {
        m_recorder.reset();
        test::waitUntil([] { return false; }, 50);
    }
    quint64 streamedFrames()
    {
        QMutexLocker lock(&m_mutex);
        return m_streamedFrames;
    }

    test::PulseOutput m_server; // another test's default-source switch would cut the capture
    QTemporaryDir m_dir;
    MapEnv m_env;
    AppFolders m_folders { m_env };
    NotificationCenter m_center;
    UserDefaults m_defaults;
    std::unique_ptr<PulseAudioDeviceList> m_list;
    std::unique_ptr<AudioInputDeviceManager> m_manager;
    std::unique_ptr<AudioRecorder> m_recorder;
    QMutex m_mutex;
    quint64 m_streamedFrames = 0;
    double m_streamRate = 0.0;
    RealtimePCMEncoder m_encoder;
    QList<qsizetype> m_chunkSizes;
};

TEST_F(PulseCaptureTest, RecordsSpeechPlayedIntoTheVirtualMicrophone)
{
    const QString speech = m_dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(test::runProgram(QStringLiteral("espeak-ng"),
        { QStringLiteral("-w"), speech,
            QStringLiteral("Hello, this is a dictation test of the virtual microphone.") }));
    const auto source = WavFile::read(speech);
    ASSERT_TRUE(source.has_value());

    m_recorder->startFileRecording();
    ASSERT_TRUE(m_recorder->isRecording());
    ASSERT_TRUE(test::waitUntil([&] { return streamedFrames() > 0; }, 5000)) << "no audio arrived";
    const quint64 before = streamedFrames();
    ASSERT_TRUE(
        test::runProgram(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech }));
    test::waitUntil([] { return false; }, 300);
    const auto url = m_recorder->stopFileRecording();
    ASSERT_TRUE(url.has_value());

    const double seconds = m_recorder->lastRecordingDuration();
    const auto decoded = test::opusdecSamples(*url);
    EXPECT_NEAR(static_cast<double>(decoded.size()) / 48000.0, seconds, 0.25);
    EXPECT_GT(
        static_cast<double>(decoded.size()) / 48000.0, static_cast<double>(source->frameCount()) / source->sampleRate);
    const double sourceRMS = test::rms(source->samples);
    EXPECT_GT(test::rms(decoded), 0.4 * sourceRMS) << "captured speech is far too quiet";
    EXPECT_LT(test::rms(decoded), 1.5 * sourceRMS);

    QMutexLocker lock(&m_mutex);
    EXPECT_GT(m_streamRate, 0.0);
    EXPECT_NEAR(static_cast<double>(m_streamedFrames - before) / m_streamRate,
        static_cast<double>(source->frameCount()) / source->sampleRate, 1.0);

    // The 16 kHz chunks cover what was captured, 200 ms each.
    ASSERT_FALSE(m_chunkSizes.isEmpty());
    EXPECT_TRUE(std::all_of(m_chunkSizes.begin(), m_chunkSizes.end(),
        [](qsizetype size) { return size == RealtimePCMEncoding::chunkSize; }));
    const double chunkedSeconds = double(m_chunkSizes.size()) * RealtimePCMEncoding::chunkSize / (2.0 * 16000);
    EXPECT_NEAR(chunkedSeconds, double(m_streamedFrames) / m_streamRate, 0.3);
}

TEST_F(PulseCaptureTest, SilenceFiresTheNoInputWatchdog)
{
    // A microphone of its own that nothing plays into: other tests may be playing into virtmic.
    LoadedModule sink({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=pelko_silent_sink") });
    LoadedModule mic({ QStringLiteral("module-remap-source"), QStringLiteral("master=pelko_silent_sink.monitor"),
        QStringLiteral("source_name=pelko_silent_mic"),
        QStringLiteral("source_properties=device.description=PelkoSilentMic") });
    ASSERT_TRUE(sink.isLoaded() && mic.isLoaded());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto devices = m_manager->inputDevices();
            const auto it = std::find_if(devices.begin(), devices.end(),
                [](const auto &d) { return d.uid == QLatin1String("pelko_silent_mic"); });
            if (it == devices.end())
                return false;
            m_manager->selectDevice(*it);
            return true;
        },
        3000));

    QSignalSpy posted(&m_center, &NotificationCenter::posted);
    m_recorder->startFileRecording();
    ASSERT_TRUE(m_recorder->isRecording());
    EXPECT_TRUE(test::waitUntil(
        [&] {
            for (const auto &args : posted)
                if (args.at(0).toString() == Notifications::audioCaptureNoInputDetected)
                    return args.at(1).toMap().value(QStringLiteral("deviceName")) == QStringLiteral("PelkoSilentMic");
            return false;
        },
        4000));
    m_recorder->cancelFileRecording();
}

TEST_F(PulseCaptureTest, AMissingDeviceIsReportedAndTheCaptureStaysOnTheOldOne)
{
    QtCaptureUnit unit;
    std::atomic<int> blocks { 0 };
    unit.onInputSamples = [&blocks](const CaptureUnit::SampleBuffer &buffer) {
        EXPECT_LE(buffer.frameCount, QtCaptureUnit::maxRenderFrames);
        EXPECT_LE(buffer.channelCount, 2u);
        ++blocks;
    };
    unit.start({ 1, QStringLiteral("Virtual"), virtmic });
    EXPECT_THROW(unit.start({ 1, QStringLiteral("Virtual"), virtmic }), CaptureUnitError);
    try {
        unit.switchDevice({ 99, QStringLiteral("Gone"), QStringLiteral("pelko_no_such_source") });
        ADD_FAILURE() << "switch succeeded";
    } catch (const CaptureUnitError &error) {
        EXPECT_EQ(error.kind(), CaptureUnitError::Kind::FailedToResolveDeviceUID);
        EXPECT_STREQ(error.what(), "Failed to resolve input device UID pelko_no_such_source.");
    }
    const int seen = blocks.load();
    EXPECT_TRUE(test::waitUntil([&] { return blocks.load() > seen + 2; }, 3000));
    unit.stop();
    unit.stop();
    EXPECT_THROW(unit.switchDevice({ 1, QStringLiteral("Virtual"), virtmic }), CaptureUnitError);
}

TEST_F(PulseCaptureTest, TheDeviceManagerFollowsASourceAddedAndRemoved)
{
    LoadedModule module({ QStringLiteral("module-remap-source"), QStringLiteral("master=virtmic_sink.monitor"),
        QStringLiteral("source_name=pelko_test_mic"),
        QStringLiteral("source_properties=device.description=PelkoTestMic") });
    ASSERT_TRUE(module.isLoaded());
    auto has = [this] {
        const auto devices = m_manager->inputDevices();
        return std::any_of(devices.begin(), devices.end(), [](const auto &d) {
            return d.uid == QLatin1String("pelko_test_mic") && d.name == QLatin1String("PelkoTestMic");
        });
    };
    EXPECT_TRUE(test::waitUntil(has, 3000));
    module.unload();
    EXPECT_TRUE(test::waitUntil([&] { return !has(); }, 3000));
}

TEST_F(PulseCaptureTest, AccessIsGrantedWhenTheMicrophoneOpens)
{
    PulseAudioMicrophoneAccess access;
    EXPECT_EQ(access.authorizationStatus(), AudioAuthorizationStatus::Authorized);
}

} // namespace
} // namespace lirwen
