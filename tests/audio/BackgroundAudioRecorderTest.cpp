#include "audio/BackgroundAudioRecorder.h"

#include "audio/OggOpusDecoder.h"
#include "support/OggOpusFileCheck.h"
#include "support/RecorderRig.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <thread>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

class BackgroundAudioRecorderTest : public ::testing::Test {
protected:
    BackgroundAudioRecorderTest()
    {
        m_rig.capture->setAudio(test::RecorderRig::tone(48000.0, 1));
        m_recorder = std::make_unique<BackgroundAudioRecorder>(*m_rig.manager,
            RecordingFileLocator(m_rig.folders, m_rig.clock), test::FakeCaptureUnit::factory(m_rig.capture),
            m_rig.clock);
    }
    ~BackgroundAudioRecorderTest() override
    {
        m_recorder.reset();
        test::RecorderRig::settle();
    }
    std::optional<QString> recordSeconds(double seconds)
    {
        m_recorder->startFileRecording();
        EXPECT_TRUE(m_recorder->isRecording());
        m_rig.capture->playSeconds(seconds);
        m_rig.clock.advance(std::chrono::milliseconds(qint64(seconds * 1000)));
        return m_recorder->stopFileRecording();
    }

    test::RecorderRig m_rig;
    std::unique_ptr<BackgroundAudioRecorder> m_recorder;
};

TEST_F(BackgroundAudioRecorderTest, RecordsTheCapturedAudioIntoAValidFile)
{
    QMutex mutex;
    quint64 streamed = 0;
    m_recorder->setStreamingHandler([&](const AudioStreamBuffer &buffer) {
        QMutexLocker lock(&mutex);
        streamed += buffer.frameCount;
    });
    QSignalSpy recording(m_recorder.get(), &AudioRecording::isRecordingChanged);
    m_recorder->startFileRecording();
    ASSERT_TRUE(m_recorder->isRecording());
    EXPECT_EQ(m_rig.capture->runningDeviceUID(), test::RecorderRig::builtIn.uid);
    m_rig.capture->playSeconds(1.0);
    test::RecorderRig::settle();
    EXPECT_NEAR(m_recorder->currentAudioLevel(), 20.0 * std::log10(0.3 / std::sqrt(2.0)), 0.5);
    m_rig.clock.advance(1000ms);
    EXPECT_DOUBLE_EQ(m_recorder->currentRecordingDuration(), 1.0);
    const auto url = m_recorder->stopFileRecording();
    ASSERT_TRUE(url.has_value());
    EXPECT_FALSE(m_rig.capture->isRunning()); // the capture runs only while recording
    EXPECT_EQ(recording.count(), 2);
    EXPECT_DOUBLE_EQ(m_recorder->lastRecordingDuration(), 1.0);
    EXPECT_EQ(m_recorder->currentRecordingDuration(), 0.0);
    EXPECT_EQ(m_recorder->currentAudioLevel(), BackgroundAudioRecorder::levelFloor);
    EXPECT_EQ(m_recorder->recordingFileURL(), url);
    {
        QMutexLocker lock(&mutex);
        EXPECT_EQ(streamed, 48000u);
    }
    const auto info = test::opusinfo(*url);
    EXPECT_EQ(info.exitCode, 0) << info.output.constData();
    EXPECT_FALSE(info.output.contains("WARNING")) << info.output.constData();
    EXPECT_EQ(OggOpusDecoder::decodeOggOpus(test::readFile(*url)).samples.size(), 48000u);
    EXPECT_EQ(m_rig.linesContaining(QStringLiteral("File recording started successfully.")), 1);
    EXPECT_EQ(m_rig.linesContaining(QStringLiteral("File recording stopped")), 1);
}

TEST_F(BackgroundAudioRecorderTest, OnePipelineServesRecordingAfterRecording)
{
    const auto first = recordSeconds(0.5);
    m_rig.clock.advance(2000ms); // a new file name
    const auto second = recordSeconds(0.25);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(OggOpusDecoder::decodeOggOpus(test::readFile(*first)).samples.size(), 24000u);
    EXPECT_EQ(OggOpusDecoder::decodeOggOpus(test::readFile(*second)).samples.size(), 12000u);
    EXPECT_EQ(m_rig.capture->unitsCreated(), 2);
}

TEST_F(BackgroundAudioRecorderTest, CallsThatDoNotFitTheStateChangeNothing)
{
    EXPECT_EQ(m_recorder->stopFileRecording(), std::nullopt);
    EXPECT_EQ(m_rig.linesContaining(QStringLiteral("BackgroundAudioRecorder - Not recording to file.")), 1);
    const auto linesBefore = m_rig.log.lines().size();
    m_recorder->cancelFileRecording();
    EXPECT_EQ(m_rig.log.lines().size(), linesBefore);

    m_recorder->startFileRecording();
    const auto file = m_recorder->recordingFileURL();
    m_recorder->startFileRecording();
    EXPECT_EQ(m_rig.linesContaining(QStringLiteral("BackgroundAudioRecorder - Already recording to file.")), 1);
    EXPECT_EQ(m_recorder->recordingFileURL(), file);
    EXPECT_EQ(m_rig.capture->unitsCreated(), 1);
    m_recorder->cancelFileRecording();
}

TEST_F(BackgroundAudioRecorderTest, ACancelDeletesItsFileButKeepsTheLastRecording)
{
    const auto first = recordSeconds(0.5);
    m_rig.clock.advance(2000ms);
    m_recorder->startFileRecording();
    const auto inProgress = m_recorder->recordingFileURL();
    ASSERT_TRUE(inProgress && *inProgress != *first);
    m_rig.capture->playSeconds(0.2);
    m_recorder->cancelFileRecording();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_FALSE(QFile::exists(*inProgress));
    EXPECT_FALSE(m_rig.capture->isRunning());
    // The last recording was cleared by the start; the cancelled one is not a recording.
    EXPECT_EQ(m_recorder->recordingFileURL(), std::nullopt);
    EXPECT_DOUBLE_EQ(m_recorder->lastRecordingDuration(), 0.5);
    EXPECT_EQ(
        m_rig.linesContaining(QStringLiteral("BackgroundAudioRecorder - File recording cancelled and deleted.")), 1);
}

TEST_F(BackgroundAudioRecorderTest, AFailedStartLeavesNoFileEvenAfterAnEarlierRecording)
{
    ASSERT_TRUE(recordSeconds(0.2).has_value());
    // The recordings folder cannot be made where a file stands.
    QDir(m_rig.recordingsFolder()).removeRecursively();
    test::writeFile(m_rig.recordingsFolder(), "in the way");
    m_recorder->startFileRecording();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(m_recorder->recordingFileURL(), std::nullopt);
    EXPECT_EQ(m_rig.linesContaining(QStringLiteral("Failed to start file recording")), 1);
    EXPECT_EQ(m_rig.crashes.events().size(), 1);
    EXPECT_EQ(m_rig.capture->unitsCreated(), 1);
}

TEST_F(BackgroundAudioRecorderTest, ACaptureThatCannotStartEndsTheStartWithoutAFile)
{
    m_rig.capture->failNextStarts(1);
    m_recorder->startFileRecording();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(m_recorder->recordingFileURL(), std::nullopt);
    EXPECT_TRUE(QDir(m_rig.recordingsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(m_rig.linesContaining(QStringLiteral("Failed to start file recording")), 1);

    // The pipeline starts again on the next attempt.
    const auto url = recordSeconds(0.2);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(OggOpusDecoder::decodeOggOpus(test::readFile(*url)).samples.size(), 9600u);
}

TEST_F(BackgroundAudioRecorderTest, NoInputDeviceEndsTheStartWithoutAFile)
{
    m_rig.devices.reset({}, std::nullopt);
    m_recorder->startFileRecording();
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_TRUE(QDir(m_rig.recordingsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(m_rig.log.contains(QStringLiteral("No input device selected.")));
}

TEST_F(BackgroundAudioRecorderTest, TheStreamingHandlerMayChangeWhileBlocksArrive)
{
    std::atomic<int> calls { 0 };
    m_recorder->startFileRecording();
    std::thread player([&] {
        for (int i = 0; i < 50; ++i)
            m_rig.capture->play(480);
    });
    for (int i = 0; i < 50; ++i) {
        m_recorder->setStreamingHandler([&calls](const AudioStreamBuffer &) { ++calls; });
        m_recorder->clearStreamingHandler();
    }
    player.join();
    m_recorder->setStreamingHandler([&calls](const AudioStreamBuffer &) { ++calls; });
    const int before = calls;
    m_rig.capture->play(480);
    EXPECT_GT(calls.load(), before);
    m_recorder->cancelFileRecording();
}

} // namespace
} // namespace lirwen
