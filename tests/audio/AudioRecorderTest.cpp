#include "audio/AudioSampleWriterError.h"
#include "support/OggOpusFileCheck.h"
#include "support/RecorderRig.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <cmath>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::RecorderRig;

class AudioRecorderTest : public ::testing::Test {
protected:
    void startAndExpectRecording()
    {
        m.recorder->startFileRecording();
        ASSERT_TRUE(m.recorder->isRecording());
    }
    RecorderRig m;
};

TEST_F(AudioRecorderTest, StopReturnsTheFinishedFileWithTheRecordedDuration)
{
    startAndExpectRecording();
    const auto url = m.recorder->recordingFileURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(QFileInfo(*url).fileName().startsWith(QStringLiteral("recording_")));
    EXPECT_EQ(QFileInfo(*url).absolutePath(), m.recordingsFolder());
    ASSERT_TRUE(m.capture->playSeconds(1.0));
    m.clock.advance(3s);
    EXPECT_DOUBLE_EQ(m.recorder->currentRecordingDuration(), 3.0);

    const auto stopped = m.recorder->stopFileRecording();
    EXPECT_EQ(stopped, url);
    EXPECT_FALSE(m.recorder->isRecording());
    EXPECT_DOUBLE_EQ(m.recorder->lastRecordingDuration(), 3.0);
    EXPECT_EQ(m.recorder->recordingFileURL(), url);
    EXPECT_EQ(m.recorder->currentAudioLevel(), AudioRecorder::levelFloor);
    EXPECT_EQ(
        m.capture->events(), (QStringList { QStringLiteral("start:alsa_input.builtin"), QStringLiteral("stop") }));
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder stopped with file")), 1);

    const auto decoded = test::opusdecSamples(*url);
    EXPECT_NEAR(static_cast<double>(decoded.size()), 48000.0, 2.0);
    EXPECT_NEAR(
        test::rms(std::vector<float>(decoded.begin() + 2400, decoded.end() - 2400)), 0.3 / std::sqrt(2.0), 0.03);
}

TEST_F(AudioRecorderTest, StopWithoutARecordingChangesNothing)
{
    startAndExpectRecording();
    m.clock.advance(2s);
    const auto first = m.recorder->stopFileRecording();
    EXPECT_EQ(m.recorder->stopFileRecording(), std::nullopt);
    EXPECT_EQ(m.recorder->recordingFileURL(), first);
    EXPECT_DOUBLE_EQ(m.recorder->lastRecordingDuration(), 2.0);
}

TEST_F(AudioRecorderTest, StartWhileRecordingIsSkipped)
{
    startAndExpectRecording();
    m.recorder->startFileRecording();
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder already recording, skipping start.")), 1);
    EXPECT_EQ(m.capture->startCount(), 1);
}

TEST_F(AudioRecorderTest, StartWithoutAnInputDeviceMakesNoFile)
{
    m.devices.reset({}, std::nullopt);
    m.recorder->startFileRecording();
    EXPECT_FALSE(m.recorder->isRecording());
    EXPECT_EQ(m.linesContaining(QStringLiteral("Failed to start audio recording: no input device selected")), 1);
    EXPECT_TRUE(QDir(m.recordingsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(m.capture->unitsCreated(), 0);
}

TEST_F(AudioRecorderTest, AStartThatFailsTwiceSucceedsOnTheThirdAttempt)
{
    m.capture->failNextStarts(2);
    startAndExpectRecording();
    EXPECT_EQ(m.sleeps, (QList<std::chrono::milliseconds> { 100ms, 100ms }));
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder capture start attempt failed attempt=1 error=")), 1);
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder capture start attempt failed attempt=2 error=")), 1);
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder capture started after retry attempt=3")), 1);
    EXPECT_EQ(m.capture->unitsCreated(), 3);
    EXPECT_TRUE(m.crashes.events().isEmpty());
    m.capture->playSeconds(0.5);
    const auto url = m.recorder->stopFileRecording();
    ASSERT_TRUE(url.has_value());
    EXPECT_NEAR(static_cast<double>(test::opusdecSamples(*url).size()), 24000.0, 2.0);
}

TEST_F(AudioRecorderTest, ThreeFailedStartsReportTheLastErrorAndLeaveNoFile)
{
    m.capture->failNextStarts(3);
    m.recorder->startFileRecording();
    EXPECT_FALSE(m.recorder->isRecording());
    EXPECT_EQ(m.sleeps.size(), 2);
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder capture start attempt failed")), 3);
    EXPECT_EQ(
        m.linesContaining(QStringLiteral("Failed to start audio recording error=Failed to start AudioUnit: 2.")), 1);
    ASSERT_EQ(m.crashes.events().size(), 1);
    EXPECT_EQ(m.crashes.events()[0].error.localizedDescription, QStringLiteral("Failed to start AudioUnit: 2."));
    const auto url = m.recorder->recordingFileURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_FALSE(QFileInfo::exists(*url));
}

TEST_F(AudioRecorderTest, AFailingFileStartIsRetriedLikeACaptureFailure)
{
    int attempts = 0;
    m.recorder->setSampleWriterFactory([&attempts]() -> std::unique_ptr<AudioSampleWriter> {
        struct Failing final : AudioSampleWriter {
            void start(const QString &path) override { throw AudioSampleWriterError::failedToOpenFile(path); }
            void append(const std::vector<float> &, quint32) override { }
            void finish() override { }
        };
        ++attempts;
        return std::make_unique<Failing>();
    });
    m.recorder->startFileRecording();
    EXPECT_FALSE(m.recorder->isRecording());
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(m.capture->unitsCreated(), 0);
}

TEST_F(AudioRecorderTest, CancelDeletesTheFileAndKeepsTheLastStoppedDuration)
{
    startAndExpectRecording();
    m.clock.advance(1s);
    m.recorder->stopFileRecording();
    startAndExpectRecording();
    const auto url = m.recorder->recordingFileURL();
    m.capture->playSeconds(0.3);
    m.clock.advance(5s);
    m.recorder->cancelFileRecording();
    EXPECT_FALSE(m.recorder->isRecording());
    EXPECT_FALSE(QFileInfo::exists(*url));
    EXPECT_EQ(m.recorder->lastRecordingURL(), url);
    EXPECT_DOUBLE_EQ(m.recorder->lastRecordingDuration(), 1.0);
    EXPECT_FALSE(m.capture->isRunning());
    m.recorder->cancelFileRecording(); // harmless when idle
}

TEST_F(AudioRecorderTest, SilenceForTwoSecondsWarnsOnce)
{
    m.capture->setAudio(RecorderRig::silence(48000.0, 1));
    startAndExpectRecording();
    m.capture->playSeconds(0.5);
    RecorderRig::settle();
    m.clock.advance(1999ms);
    EXPECT_TRUE(m.notifications.isEmpty());
    m.clock.advance(1ms);
    m.clock.advance(5s);
    EXPECT_EQ(
        m.notifications, QStringList { QStringLiteral("audioCaptureNoInputDetected deviceName=Built-in Microphone") });
    EXPECT_EQ(
        m.linesContaining(QStringLiteral("AudioRecorder no-input watchdog fired device_name=Built-in Microphone")), 1);
}

TEST_F(AudioRecorderTest, OneAudibleBlockOrAStopPreventsTheNoInputWarning)
{
    WavFile quiet = RecorderRig::silence(48000.0, 1);
    quiet.samples[100] = 0.00001f; // exactly the threshold
    m.capture->setAudio(quiet);
    startAndExpectRecording();
    m.capture->play(480);
    RecorderRig::settle();
    m.clock.advance(3s);
    EXPECT_TRUE(m.notifications.isEmpty());
    m.recorder->stopFileRecording();

    m.capture->setAudio(RecorderRig::silence(48000.0, 1));
    startAndExpectRecording();
    m.clock.advance(1s);
    m.recorder->stopFileRecording();
    m.clock.advance(3s);
    EXPECT_TRUE(m.notifications.isEmpty());
}

TEST_F(AudioRecorderTest, TheLevelFollowsTheBlocksAtMostEveryFiftyMilliseconds)
{
    WavFile steps { 48000.0, 1, std::vector<float>(480, 0.5f) };
    steps.samples.resize(960, 0.1f); // a loud block, then a quiet one
    m.capture->setAudio(steps);
    m.capture->setBlockFrames(480);
    startAndExpectRecording();
    m.capture->play(480);
    RecorderRig::settle();
    EXPECT_NEAR(m.recorder->currentAudioLevel(), 20.0 * std::log10(0.5), 1e-4);
    m.clock.advance(10ms);
    m.capture->play(480);
    RecorderRig::settle();
    EXPECT_NEAR(m.recorder->currentAudioLevel(), 20.0 * std::log10(0.5), 1e-4);
    m.clock.advance(40ms);
    m.capture->play(480); // loud again, 50 ms after the first update
    RecorderRig::settle();
    m.capture->setAudio(RecorderRig::silence(48000.0, 1));
    m.recorder->resetAudioLevel();
    EXPECT_EQ(m.recorder->currentAudioLevel(), AudioRecorder::levelFloor);
}

TEST_F(AudioRecorderTest, DigitalSilenceReadsMinusTwoHundredDecibels)
{
    m.capture->setAudio(RecorderRig::silence(48000.0, 1));
    startAndExpectRecording();
    m.capture->play(480);
    RecorderRig::settle();
    EXPECT_FLOAT_EQ(m.recorder->currentAudioLevel(), -200.0f);
}

// What the streaming handler receives for devices of one, two and four channels.
struct StreamCase {
    quint32 deviceChannels;
    quint32 expectedChannels;
};

class AudioRecorderStreamingTest : public AudioRecorderTest, public ::testing::WithParamInterface<StreamCase> { };

TEST_P(AudioRecorderStreamingTest, TheHandlerGetsTheDeviceRateAndMonoForThreeOrMoreChannels)
{
    const auto param = GetParam();
    WavFile wav { 44100.0, param.deviceChannels, {} };
    for (int frame = 0; frame < 4410; ++frame)
        for (quint32 c = 0; c < param.deviceChannels; ++c)
            wav.samples.push_back(0.1f * static_cast<float>(c + 1));
    m.capture->setAudio(wav);
    QMutex mutex;
    QList<AudioStreamBuffer> received;
    m.recorder->setStreamingHandler([&](const AudioStreamBuffer &buffer) {
        QMutexLocker lock(&mutex);
        received.append(buffer);
    });
    startAndExpectRecording();
    m.capture->play(4410);
    m.recorder->stopFileRecording();
    m.recorder->clearStreamingHandler();

    QMutexLocker lock(&mutex);
    ASSERT_FALSE(received.isEmpty());
    quint64 frames = 0;
    for (const auto &buffer : received) {
        EXPECT_EQ(buffer.sampleRate, 44100.0);
        EXPECT_EQ(buffer.channelCount, param.expectedChannels);
        EXPECT_EQ(buffer.samples.size(), static_cast<size_t>(buffer.frameCount) * buffer.channelCount);
        frames += buffer.frameCount;
    }
    EXPECT_EQ(frames, 4410u);
    if (param.deviceChannels == 4) {
        EXPECT_FLOAT_EQ(received[0].samples[0], 0.25f);
    }
    if (param.deviceChannels == 2) {
        EXPECT_FLOAT_EQ(received[0].samples[1], 0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, AudioRecorderStreamingTest,
    ::testing::Values(StreamCase { 1, 1 }, StreamCase { 2, 2 }, StreamCase { 4, 1 }));

TEST_F(AudioRecorderTest, ADeviceChangeToTheSameDeviceDoesNotSwitch)
{
    startAndExpectRecording();
    m.devices.setDevices(
        { RecorderRig::builtIn, RecorderRig::headset, { 13, QStringLiteral("Other"), QStringLiteral("x") } });
    RecorderRig::settle();
    m.recorder->stopFileRecording();
    EXPECT_EQ(
        m.capture->events(), (QStringList { QStringLiteral("start:alsa_input.builtin"), QStringLiteral("stop") }));
}

TEST_F(AudioRecorderTest, ANewDefaultDeviceTakesOverTheSameFile)
{
    m.capture->setAudio(RecorderRig::headset.uid, RecorderRig::tone(16000.0, 1));
    startAndExpectRecording();
    m.capture->playSeconds(0.5);
    m.devices.setDefault(RecorderRig::headset);
    ASSERT_TRUE(test::waitUntil([&] { return m.capture->runningDeviceUID() == RecorderRig::headset.uid; }));
    m.capture->playSeconds(0.5);
    const auto url = m.recorder->stopFileRecording();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(m.linesContaining(QStringLiteral("AudioRecorder switched input device device_name=USB Headset "
                                               "reason=default_input_device_changed")),
        1);
    EXPECT_NEAR(static_cast<double>(test::opusdecSamples(*url).size()), 48000.0, 4.0);
}

TEST_F(AudioRecorderTest, AFailedSwitchThatRestoredTheOldDeviceKeepsRecordingThere)
{
    startAndExpectRecording();
    const auto url = m.recorder->recordingFileURL();
    m.capture->playSeconds(0.5);
    m.capture->setUnplugged(RecorderRig::headset.uid);
    m.devices.setDefault(RecorderRig::headset);
    ASSERT_TRUE(test::waitUntil(
        [&] { return m.linesContaining(QStringLiteral("AudioRecorder failed to switch input device")) == 1; }));
    RecorderRig::settle();
    EXPECT_TRUE(m.capture->events().contains(QStringLiteral("restore:alsa_input.builtin")));
    EXPECT_TRUE(m.recorder->isRecording());
    EXPECT_EQ(m.crashes.events().size(), 1);
    m.capture->playSeconds(0.5);
    m.clock.advance(1s);
    EXPECT_EQ(m.recorder->stopFileRecording(), url);
    EXPECT_NEAR(static_cast<double>(test::opusdecSamples(*url).size()), 48000.0, 4.0);
}

TEST_F(AudioRecorderTest, AFailedSwitchAndRestoreEndsTheRecordingButKeepsItsFile)
{
    QList<bool> published;
    QObject::connect(
        m.recorder.get(), &AudioRecording::isRecordingChanged, [&](bool value) { published.append(value); });
    startAndExpectRecording();
    const auto url = m.recorder->recordingFileURL();
    m.capture->playSeconds(0.5);
    m.clock.advance(2s);
    m.capture->failSwitches(true);
    m.capture->failRestores(true);
    m.devices.setDefault(RecorderRig::headset);
    ASSERT_TRUE(test::waitUntil([&] { return !m.recorder->isRecording(); }));
    EXPECT_EQ(published, (QList<bool> { true, false }));
    EXPECT_TRUE(QFileInfo::exists(*url));
    EXPECT_EQ(m.recorder->lastRecordingURL(), url);
    EXPECT_EQ(m.recorder->recordingFileURL(), url);
    EXPECT_DOUBLE_EQ(m.recorder->lastRecordingDuration(), 2.0);
    EXPECT_EQ(m.recorder->currentAudioLevel(), AudioRecorder::levelFloor);
    EXPECT_NEAR(static_cast<double>(test::opusdecSamples(*url).size()), 24000.0, 2.0);
    EXPECT_EQ(m.recorder->stopFileRecording(), std::nullopt);
}

TEST_F(AudioRecorderTest, ACaptureFailureMidStreamIsReportedAndTheRecordingGoesOn)
{
    startAndExpectRecording();
    m.capture->playSeconds(0.2);
    ASSERT_TRUE(m.capture->failMidStream());
    EXPECT_EQ(m.linesContaining(QStringLiteral("CoreAudioRecorder error error=Failed to render input audio: 3.")), 1);
    EXPECT_EQ(m.crashes.events().size(), 1);
    EXPECT_TRUE(m.recorder->isRecording());
    const auto url = m.recorder->stopFileRecording();
    ASSERT_TRUE(url.has_value());
    EXPECT_NEAR(static_cast<double>(test::opusdecSamples(*url).size()), 0.2 * 48000.0, 2.0);
}

TEST_F(AudioRecorderTest, PipelineErrorsAreReportedOnceAndTheStopReturnsNoFile)
{
    m.recorder->setSampleWriterFactory([]() -> std::unique_ptr<AudioSampleWriter> {
        struct FullDisk final : AudioSampleWriter {
            void start(const QString &) override { }
            void append(const std::vector<float> &, quint32) override
            {
                throw AudioSampleWriterError::failedToWriteFile(QStringLiteral("No space left on device"));
            }
            void finish() override
            {
                throw AudioSampleWriterError::failedToWriteFile(QStringLiteral("No space left on device"));
            }
        };
        return std::make_unique<FullDisk>();
    });
    startAndExpectRecording();
    m.capture->playSeconds(0.5);
    EXPECT_EQ(m.recorder->stopFileRecording(), std::nullopt);
    EXPECT_EQ(m.linesContaining(QStringLiteral("Audio recording pipeline error")), 1);
    EXPECT_EQ(m.linesContaining(QStringLiteral("CoreAudioRecorder stop failed")), 1);
    EXPECT_EQ(m.crashes.events().size(), 2);
}

} // namespace
} // namespace lirwen
