#include "audio/OggOpusSampleWriter.h"

#include "audio/AudioSampleWriterError.h"
#include "support/OggOpusFileCheck.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

namespace lirwen {
namespace {

constexpr qint64 preSkip = 384;

std::vector<qint64> audioGranules(const test::OggFile &file)
{
    std::vector<qint64> granules;
    for (size_t i = 2; i < file.pages.size(); ++i)
        granules.push_back(file.pages[i].granulePosition);
    return granules;
}

class OggOpusSampleWriterTest : public ::testing::Test {
protected:
    QString path(const char *name = "a.opus") const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
    OggOpusSampleWriter m_writer;
};

// Files of these lengths, appended in uneven pieces, decode to exactly the samples written.
class SampleWriterLengthTest : public OggOpusSampleWriterTest, public ::testing::WithParamInterface<int> { };

TEST_P(SampleWriterLengthTest, DecodesToExactlyTheSamplesWrittenAndPassesOpusinfo)
{
    const int length = GetParam();
    const auto signal = test::sine(440.0, 48000.0, static_cast<quint64>(length), 1, 0.3f);
    m_writer.start(path());
    const size_t pieces[] = { 1, 4096, 333, 960, 7 };
    size_t offset = 0;
    for (size_t i = 0; offset < signal.size(); ++i) {
        const size_t count = std::min(pieces[i % std::size(pieces)], signal.size() - offset);
        m_writer.append(std::vector<float>(signal.begin() + static_cast<long>(offset),
                            signal.begin() + static_cast<long>(offset + count)),
            1);
        offset += count;
    }
    m_writer.finish();

    const auto info = test::opusinfo(path());
    EXPECT_EQ(info.exitCode, 0) << info.output.constData();
    EXPECT_FALSE(info.output.contains("WARNING")) << info.output.constData();
    const auto decoded = test::opusdecSamples(path());
    EXPECT_EQ(decoded.size(), static_cast<size_t>(length));

    const auto file = test::readOggFile(path());
    ASSERT_GE(file.pages.size(), 3u);
    EXPECT_EQ(file.pages.back().granulePosition, length + preSkip);
    EXPECT_EQ(file.pages.back().headerType & 0x04, 0x04);
    for (size_t i = 0; i + 1 < file.pages.size(); ++i)
        EXPECT_EQ(file.pages[i].headerType & 0x04, 0) << "page " << i;
    // Enough 20 ms packets to hold the pre-skip and every sample, and not one more.
    EXPECT_EQ(file.packets.size() - 2, static_cast<size_t>((length + preSkip + 959) / 960));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SampleWriterLengthTest,
    ::testing::Values(1, 575, 576, 577, 959, 960, 1000, 1920, 4800, 48000, 48000 * 3 + 17));

TEST_F(OggOpusSampleWriterTest, ARecordingWithoutSamplesHoldsOneSilentLastPacket)
{
    m_writer.start(path());
    m_writer.finish();
    const auto file = test::readOggFile(path());
    ASSERT_EQ(file.pages.size(), 3u);
    EXPECT_EQ(file.packets.size(), 3u);
    EXPECT_EQ(file.pages[2].granulePosition, preSkip);
    EXPECT_EQ(file.pages[2].headerType, 0x04);
    const auto info = test::opusinfo(path());
    EXPECT_FALSE(info.output.contains("WARNING")) << info.output.constData();
    int exitCode = -1;
    EXPECT_TRUE(test::opusdecSamples(path(), &exitCode).empty());
    EXPECT_EQ(exitCode, 0);
}

TEST_F(OggOpusSampleWriterTest, WholeFramesAreEncodedDuringAppendAndTheRestAtFinish)
{
    m_writer.start(path());
    m_writer.append(std::vector<float>(1000, 0.1f), 1);
    const auto during = test::readOggFile(path());
    m_writer.finish();
    const auto after = test::readOggFile(path());
    EXPECT_EQ(during.pages.size(), 2u); // the first packet waits in libogg for a full page
    EXPECT_EQ(audioGranules(after), (std::vector<qint64> { 1000 + preSkip }));
    EXPECT_EQ(after.packets.size(), 4u);
}

TEST_F(OggOpusSampleWriterTest, RejectsOtherChannelCountsAndKeepsThePendingSamples)
{
    m_writer.start(path());
    m_writer.append(std::vector<float>(500, 0.2f), 1);
    try {
        m_writer.append(std::vector<float>(960, 0.2f), 2);
        ADD_FAILURE() << "stereo accepted";
    } catch (const AudioSampleWriterError &error) {
        EXPECT_EQ(error.kind(), AudioSampleWriterError::Kind::InvalidOpusFormat);
        EXPECT_STREQ(error.what(), "Opus output requires 48 kHz mono PCM, got 48000.0 Hz with 2 channels.");
    }
    m_writer.append(std::vector<float>(500, 0.2f), 1);
    m_writer.finish();
    EXPECT_EQ(test::opusdecSamples(path()).size(), 1000u);
}

TEST_F(OggOpusSampleWriterTest, AppendOutsideAStreamFails)
{
    EXPECT_THROW(m_writer.append({ 0.1f }, 1), AudioSampleWriterError);
    m_writer.start(path());
    m_writer.finish();
    EXPECT_NO_THROW(m_writer.finish());
    try {
        m_writer.append({ 0.1f }, 1);
        ADD_FAILURE() << "append after finish accepted";
    } catch (const AudioSampleWriterError &error) {
        EXPECT_EQ(error.kind(), AudioSampleWriterError::Kind::WriterNotStarted);
    }
}

TEST_F(OggOpusSampleWriterTest, RestartFinishesTheFirstFileWithItsPendingSamples)
{
    m_writer.start(path("one.opus"));
    m_writer.append(std::vector<float>(1500, 0.1f), 1);
    m_writer.start(path("two.opus"));
    m_writer.append(std::vector<float>(100, 0.1f), 1);
    m_writer.finish();
    EXPECT_EQ(test::opusdecSamples(path("one.opus")).size(), 1500u);
    EXPECT_EQ(test::opusdecSamples(path("two.opus")).size(), 100u);
}

TEST_F(OggOpusSampleWriterTest, EmptyAppendChangesNothing)
{
    m_writer.start(path());
    m_writer.append({}, 1);
    m_writer.finish();
    EXPECT_EQ(audioGranules(test::readOggFile(path())), (std::vector<qint64> { preSkip }));
}

TEST_F(OggOpusSampleWriterTest, ASineKeepsItsFrequencyAndLevel)
{
    const auto signal = test::sine(1000.0, 48000.0, 48000, 1, 0.5f);
    m_writer.start(path());
    m_writer.append(signal, 1);
    m_writer.finish();
    const auto decoded = test::opusdecSamples(path());
    ASSERT_EQ(decoded.size(), signal.size());
    EXPECT_NEAR(test::zeroCrossingFrequency(decoded, 48000.0), 1000.0, 2.0);
    EXPECT_NEAR(test::rms(decoded), test::rms(signal), 0.05 * test::rms(signal));
}

} // namespace
} // namespace lirwen
