#include "audio/AudioFileRecordingPipeline.h"

#include "audio/AudioSampleConverterError.h"
#include "audio/AudioSampleWriterError.h"
#include "audio/ErrorCases.h"
#include "audio/OggOpusSampleWriter.h"
#include "platform/WavFile.h"
#include "support/OggOpusFileCheck.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace lirwen {
namespace {

// Keeps every append; can be told to fail them.
class RecordingSampleWriter final : public AudioSampleWriter {
public:
    struct Shared {
        QMutex mutex;
        std::vector<std::vector<float>> appends;
        bool started = false;
    };
    explicit RecordingSampleWriter(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }
    void start(const QString &) override { m_shared->started = true; }
    void append(const std::vector<float> &samples, quint32 channelCount) override
    {
        if (!m_shared->started)
            throw AudioSampleWriterError::writerNotStarted();
        EXPECT_EQ(channelCount, 1u);
        QMutexLocker lock(&m_shared->mutex);
        m_shared->appends.push_back(samples);
    }
    void finish() override { m_shared->started = false; }

private:
    std::shared_ptr<Shared> m_shared;
};

CaptureUnit::SampleBuffer block(std::vector<float> samples, quint32 channels, double rate)
{
    const auto frames = static_cast<quint32>(channels == 0 ? 0 : samples.size() / channels);
    return { std::move(samples), frames, channels, rate };
}

struct Reported {
    QMutex mutex;
    QStringList messages;
    QStringList list()
    {
        QMutexLocker lock(&mutex);
        return messages;
    }
};

class PipelineWithFakeWriterTest : public ::testing::Test {
protected:
    PipelineWithFakeWriterTest()
        : m_pipeline(std::make_unique<RecordingSampleWriter>(m_written))
    {
        m_pipeline.setOnError([reported = m_reported](const PlatformError &error) {
            QMutexLocker lock(&reported->mutex);
            reported->messages.append(error.localizedDescription);
        });
        m_pipeline.start(QStringLiteral("unused.opus"));
    }
    std::shared_ptr<RecordingSampleWriter::Shared> m_written = std::make_shared<RecordingSampleWriter::Shared>();
    std::shared_ptr<Reported> m_reported = std::make_shared<Reported>();
    test::RecordingSystemLog m_log;
    AudioFileRecordingPipeline m_pipeline;
};

TEST_F(PipelineWithFakeWriterTest, FortyEightKilohertzMonoPassesUnchanged)
{
    std::vector<float> samples(480);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) / 480.0f;
    m_pipeline.append(block(samples, 1, 48000.0));
    m_pipeline.append(block({}, 1, 48000.0));
    m_pipeline.finish();
    ASSERT_EQ(m_written->appends.size(), 2u);
    EXPECT_EQ(m_written->appends[0], samples);
    EXPECT_TRUE(m_written->appends[1].empty());
    EXPECT_FALSE(m_log.contains(QStringLiteral("Downmixing")));
    EXPECT_TRUE(m_reported->list().isEmpty());
}

TEST_F(PipelineWithFakeWriterTest, AnEmptyBlockThatNeedsConversionReachesTheWriterEmpty)
{
    m_pipeline.append(block({}, 2, 44100.0));
    m_pipeline.finish();
    ASSERT_EQ(m_written->appends.size(), 1u);
    EXPECT_TRUE(m_written->appends[0].empty());
}

TEST_F(PipelineWithFakeWriterTest, AnUnsupportedFormatIsReportedOnceWhileItsMessageStays)
{
    for (int i = 0; i < 5; ++i)
        m_pipeline.append(block(std::vector<float>(100, 0.1f), 1, 0.0));
    m_pipeline.append(block(std::vector<float>(100, 0.1f), 1, -5.0));
    m_pipeline.append(block(std::vector<float>(100, 0.1f), 1, 0.0));
    m_pipeline.append(block(std::vector<float>(480, 0.1f), 1, 48000.0));
    m_pipeline.finish();
    EXPECT_EQ(m_reported->list(),
        (QStringList { QStringLiteral("Input device uses an unsupported audio format (0.0 Hz, 1 channels)."),
            QStringLiteral("Input device uses an unsupported audio format (-5.0 Hz, 1 channels)."),
            QStringLiteral("Input device uses an unsupported audio format (0.0 Hz, 1 channels).") }));
    ASSERT_EQ(m_written->appends.size(), 1u);
    EXPECT_EQ(m_written->appends[0].size(), 480u);
}

TEST_F(PipelineWithFakeWriterTest, ABlockAfterFinishIsReportedOnceAsNotStarted)
{
    m_pipeline.finish();
    m_pipeline.append(block(std::vector<float>(480, 0.1f), 1, 48000.0));
    m_pipeline.append(block(std::vector<float>(480, 0.1f), 1, 48000.0));
    ASSERT_TRUE(test::waitUntil([&] { return !m_reported->list().isEmpty(); }));
    m_pipeline.start(QStringLiteral("unused.opus")); // waits for the queue
    EXPECT_EQ(m_reported->list(), QStringList { QStringLiteral("The audio sample writer has not been started.") });
}

TEST_F(PipelineWithFakeWriterTest, SixChannelsAreAveragedAndTheDownmixIsLoggedOncePerConverter)
{
    std::vector<float> samples;
    for (int frame = 0; frame < 480; ++frame)
        for (int c = 0; c < 6; ++c)
            samples.push_back(c == 0 ? 0.6f : 0.0f);
    m_pipeline.append(block(samples, 6, 48000.0));
    m_pipeline.append(block(samples, 6, 48000.0));
    m_pipeline.finish();
    ASSERT_EQ(m_written->appends.size(), 2u);
    for (const float value : m_written->appends[0])
        EXPECT_FLOAT_EQ(value, 0.1f);
    int downmixLines = 0;
    for (const auto &line : m_log.lines())
        if (line.text.contains(QStringLiteral("Downmixing capture to a supported channel count"))) {
            ++downmixLines;
            EXPECT_TRUE(
                line.text.contains(QStringLiteral("input_channels")) && line.text.contains(QStringLiteral("6")));
            EXPECT_EQ(line.category, QStringLiteral("audio"));
        }
    EXPECT_EQ(downmixLines, 1);
}

TEST_F(PipelineWithFakeWriterTest, ResampledOutputIsContinuousAcrossBlocksAndFlushedAtFinish)
{
    const auto signal = test::sine(300.0, 44100.0, 44100, 2, 0.4f);
    for (size_t offset = 0; offset < signal.size(); offset += 1024)
        m_pipeline.append(block(std::vector<float>(signal.begin() + static_cast<long>(offset),
                                    signal.begin() + static_cast<long>(std::min(offset + 1024, signal.size()))),
            2, 44100.0));
    m_pipeline.finish();
    std::vector<float> out;
    for (const auto &a : m_written->appends)
        out.insert(out.end(), a.begin(), a.end());
    EXPECT_NEAR(static_cast<double>(out.size()), 48000.0, 1.0);
    EXPECT_NEAR(test::rms(out), 0.4 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(test::zeroCrossingFrequency(out, 48000.0), 300.0, 0.5);
}

TEST(AudioFileRecordingPipelineDownmixTest, AveragesThreeOrMoreChannels)
{
    using P = AudioFileRecordingPipeline;
    auto three = P::downmixIfNeeded({ 1, 2, 3, 4, 5, 6 }, 2, 3);
    EXPECT_EQ(three.samples, (std::vector<float> { 2.0f, 5.0f }));
    EXPECT_EQ(three.frameCount, 2u);
    EXPECT_EQ(three.channelCount, 1u);
    auto none = P::downmixIfNeeded({ 1, 2, 3, 4, 5, 6 }, 0, 3);
    EXPECT_TRUE(none.samples.empty());
    EXPECT_EQ(none.frameCount, 0u);
    EXPECT_EQ(none.channelCount, 1u);
    auto shortBlock = P::downmixIfNeeded({ 1, 2, 3, 4 }, 5, 4); // fewer samples than frames claim
    EXPECT_EQ(shortBlock.samples, (std::vector<float> { 2.5f }));
    auto stereo = P::downmixIfNeeded({ 1, 2, 3, 4 }, 2, 2);
    EXPECT_EQ(stereo.samples, (std::vector<float> { 1, 2, 3, 4 }));
    EXPECT_EQ(stereo.channelCount, 2u);
}

TEST(AudioSampleConverterTest, OutputCapacityComputesTheRatioFirst)
{
    EXPECT_EQ(AudioSampleConverter::outputCapacity(512, 44100.0, 48000.0), 590u);
    EXPECT_EQ(AudioSampleConverter::outputCapacity(441, 44100.0, 48000.0), 513u);
    EXPECT_EQ(AudioSampleConverter::outputCapacity(0, 8000.0, 48000.0), 32u);
}

TEST(AudioSampleConverterTest, MessagesAreFixed)
{
    // Each factory gives its own kind and fills in its arguments once, as they are.
    using Kind = AudioSampleConverterError::Kind;
    const test::ErrorCase<AudioSampleConverterError> cases[] = {
        { AudioSampleConverterError::conversionFailed(std::nullopt), Kind::ConversionFailed,
            "Audio sample conversion failed: unknown error." },
        { AudioSampleConverterError::conversionFailed(QStringLiteral("resampler said %1")), Kind::ConversionFailed,
            "Audio sample conversion failed: resampler said %1." },
        { AudioSampleConverterError::unsupportedFormat(22050.0, 0), Kind::UnsupportedFormat,
            "Input device uses an unsupported audio format (22050.0 Hz, 0 channels)." },
        { AudioSampleConverterError::unsupportedFormat(11025.5, 6), Kind::UnsupportedFormat,
            "Input device uses an unsupported audio format (11025.5 Hz, 6 channels)." },
        { AudioSampleConverterError::failedToCreateConverter(), Kind::FailedToCreateConverter, nullptr },
        { AudioSampleConverterError::failedToCreateBuffer(), Kind::FailedToCreateBuffer, nullptr },
    };
    test::expectErrorCases(cases);
}

// Real files: capture-sized blocks at a device's rate and channel count into an Ogg Opus file.
struct CaptureFormat {
    double rate;
    quint32 channels;
    quint32 blockFrames;
};

class PipelineFileTest : public ::testing::TestWithParam<CaptureFormat> {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("rec.opus")); }
    QTemporaryDir m_dir;
};

TEST_P(PipelineFileTest, DecodesToTheInputLengthFrequencyAndLevel)
{
    const auto format = GetParam();
    const quint64 frames = static_cast<quint64>(format.rate * 1.5) + 7;
    const auto signal = test::sine(440.0, format.rate, frames, format.channels, 0.3f);
    {
        AudioFileRecordingPipeline pipeline(std::make_unique<OggOpusSampleWriter>());
        QStringList errors;
        pipeline.setOnError([&errors](const PlatformError &e) { errors.append(e.localizedDescription); });
        pipeline.start(path());
        const size_t step = static_cast<size_t>(format.blockFrames) * format.channels;
        for (size_t offset = 0; offset < signal.size(); offset += step)
            pipeline.append(block(std::vector<float>(signal.begin() + static_cast<long>(offset),
                                      signal.begin() + static_cast<long>(std::min(offset + step, signal.size()))),
                format.channels, format.rate));
        pipeline.finish();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    const auto info = test::opusinfo(path());
    EXPECT_FALSE(info.output.contains("WARNING")) << info.output.constData();
    const auto decoded = test::opusdecSamples(path());
    const double expected = static_cast<double>(frames) * 48000.0 / format.rate;
    EXPECT_NEAR(static_cast<double>(decoded.size()), expected, 1.0);
    // Skip the first and last 50 ms, where codec and resampler settle.
    ASSERT_GT(decoded.size(), 4800u);
    const std::vector<float> middle(decoded.begin() + 2400, decoded.end() - 2400);
    EXPECT_NEAR(test::rms(middle), 0.3 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(test::zeroCrossingFrequency(middle, 48000.0), 440.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(DeviceFormats, PipelineFileTest,
    ::testing::Values(CaptureFormat { 48000.0, 1, 480 }, CaptureFormat { 8000.0, 1, 1 },
        CaptureFormat { 11025.0, 2, 333 }, CaptureFormat { 22050.0, 1, 4096 }, CaptureFormat { 44100.0, 2, 512 },
        CaptureFormat { 48000.0, 2, 4096 }, CaptureFormat { 96000.0, 1, 1024 }, CaptureFormat { 192000.0, 2, 4096 },
        CaptureFormat { 44100.0, 6, 441 }, CaptureFormat { 16000.0, 3, 160 }),
    [](const auto &info) {
        return QStringLiteral("Hz%1x%2by%3")
            .arg(static_cast<int>(info.param.rate))
            .arg(info.param.channels)
            .arg(info.param.blockFrames)
            .toStdString();
    });

TEST(PipelineFormatChangeTest, ADeviceWithAnotherRateMidwayLosesNoSamples)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.opus"));
    AudioFileRecordingPipeline pipeline(std::make_unique<OggOpusSampleWriter>());
    pipeline.start(path);
    pipeline.append(block(test::sine(440.0, 44100.0, 44100, 2, 0.3f), 2, 44100.0));
    pipeline.append(block(test::sine(440.0, 16000.0, 16000, 1, 0.3f), 1, 16000.0));
    pipeline.append(block(test::sine(440.0, 44100.0, 22050, 1, 0.3f), 1, 44100.0));
    pipeline.finish();
    EXPECT_NEAR(static_cast<double>(test::opusdecSamples(path).size()), 48000.0 * 2.5, 2.0);
}

TEST(PipelineStartTest, AFolderThatVanishedFailsTheStart)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Recordings"));
    QDir().mkpath(folder);
    QDir(folder).removeRecursively();
    AudioFileRecordingPipeline pipeline(std::make_unique<OggOpusSampleWriter>());
    try {
        pipeline.start(folder + QStringLiteral("/rec.opus"));
        ADD_FAILURE() << "start succeeded";
    } catch (const AudioSampleWriterError &error) {
        EXPECT_EQ(error.kind(), AudioSampleWriterError::Kind::FailedToOpenFile);
    }
}

// Stands for a full disk: writes past the limit fail with EFBIG while the limit holds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved {};
    void (*m_previousHandler)(int) = nullptr;
};

TEST(PipelineWriteFailureTest, AFullDiskIsReportedOnceAndLeavesAFileValidToItsLastPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.opus"));
    QStringList errors;
    std::optional<AudioSampleWriterError::Kind> finishError;
    {
        FileSizeLimit limit(6000);
        AudioFileRecordingPipeline pipeline(std::make_unique<OggOpusSampleWriter>());
        pipeline.setOnError([&errors](const PlatformError &e) { errors.append(e.localizedDescription); });
        pipeline.start(path);
        const auto noise = test::sine(3000.0, 48000.0, 48000 * 5, 1, 0.8f);
        for (size_t offset = 0; offset < noise.size(); offset += 4800)
            pipeline.append(block(std::vector<float>(noise.begin() + static_cast<long>(offset),
                                      noise.begin() + static_cast<long>(offset + 4800)),
                1, 48000.0));
        try {
            pipeline.finish();
        } catch (const AudioSampleWriterError &error) {
            finishError = error.kind();
        }
    }
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Failed to write audio output file: "))) << errors[0].toStdString();
    EXPECT_EQ(finishError, AudioSampleWriterError::Kind::FailedToWriteFile);

    const auto file = test::readOggFile(path);
    EXPECT_EQ(file.pageBytes, file.fileSize); // no torn page at the end
    EXPECT_LE(file.fileSize, 6000);
    ASSERT_GE(file.pages.size(), 3u);
    int exitCode = -1;
    const auto decoded = test::opusdecSamples(path, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GT(decoded.size(), 0u);
}

} // namespace
} // namespace lirwen

namespace lirwen {
namespace {

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(PipelineSpeechTest, SpeechAtCdRateInStereoRoundTripsAtSpeechLevel)
{
    QTemporaryDir dir;
    const QString spoken = dir.filePath(QStringLiteral("spoken.wav"));
    const QString captured = dir.filePath(QStringLiteral("captured.wav"));
    if (!runTool(QStringLiteral("espeak-ng"),
            { QStringLiteral("-w"), spoken, QStringLiteral("Hello, this is a dictation test of the recording file.") }))
        GTEST_SKIP() << "espeak-ng is not available";
    ASSERT_TRUE(runTool(QStringLiteral("sox"),
        { spoken, QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
            captured }));
    const auto wav = WavFile::read(captured);
    ASSERT_TRUE(wav.has_value());

    const QString path = dir.filePath(QStringLiteral("rec.opus"));
    {
        AudioFileRecordingPipeline pipeline(std::make_unique<OggOpusSampleWriter>());
        pipeline.start(path);
        const size_t step = 2205 * 2;
        for (size_t offset = 0; offset < wav->samples.size(); offset += step)
            pipeline.append(
                block(std::vector<float>(wav->samples.begin() + static_cast<long>(offset),
                          wav->samples.begin() + static_cast<long>(std::min(offset + step, wav->samples.size()))),
                    2, 44100.0));
        pipeline.finish();
    }
    EXPECT_FALSE(test::opusinfo(path).output.contains("WARNING"));
    const auto decoded = test::opusdecSamples(path);
    EXPECT_NEAR(static_cast<double>(decoded.size()), static_cast<double>(wav->frameCount()) * 48000.0 / 44100.0, 1.0);
    std::vector<float> mono(wav->frameCount());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (wav->samples[2 * i] + wav->samples[2 * i + 1]);
    const double in = test::rms(mono);
    ASSERT_GT(in, 0.01);
    EXPECT_NEAR(test::rms(decoded), in, 0.15 * in);
}

} // namespace
} // namespace lirwen
