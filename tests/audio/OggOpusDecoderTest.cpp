#include "audio/OggOpusDecoder.h"

#include "audio/ErrorCases.h"
#include "audio/OggOpusDecoderError.h"
#include "audio/OggOpusPageWriter.h"
#include "audio/RecordingFiles.h"
#include "platform/WavFile.h"
#include "support/OggOpusFileCheck.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using Kind = OggOpusDecoderError::Kind;

std::optional<Kind> failureOf(const std::function<void()> &work, QString *message = nullptr)
{
    try {
        work();
    } catch (const OggOpusDecoderError &error) {
        if (message)
            *message = error.message();
        return error.kind();
    }
    return std::nullopt;
}

double dB(double ratio)
{
    return 20.0 * std::log10(ratio);
}

class OggOpusDecoderTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QByteArray recording(const std::vector<float> &samples)
    {
        const QString file = path(QStringLiteral("r.opus"));
        test::writeRecording(file, samples);
        return test::readFile(file);
    }
    QTemporaryDir m_dir;
};

TEST(OggOpusDecoderErrorTest, MessagesAreTheFixedTexts)
{
    const test::ErrorCase<OggOpusDecoderError> cases[] = {
        { OggOpusDecoderError::failedToReadFile(QStringLiteral("No such file or directory")), Kind::FailedToReadFile,
            "Failed to read Opus file: No such file or directory" },
        { OggOpusDecoderError::failedToCreateDecoder(-1), Kind::FailedToCreateDecoder,
            "Failed to create Opus decoder: invalid argument (-1)." },
        { OggOpusDecoderError::failedToDecodePacket(-4), Kind::FailedToDecodePacket,
            "Failed to decode Opus packet: corrupted stream (-4)." },
        { OggOpusDecoderError::failedToInitializeOgg(), Kind::FailedToInitializeOgg,
            "Failed to initialize Ogg stream." },
        { OggOpusDecoderError::missingOpusHead(), Kind::MissingOpusHead,
            "The Opus file is missing an OpusHead packet." },
        { OggOpusDecoderError::invalidOpusHead(), Kind::InvalidOpusHead,
            "The Opus file has an invalid OpusHead packet." },
        { OggOpusDecoderError::emptyAudio(), Kind::EmptyAudio, "The Opus file did not contain any playable audio." },
        { OggOpusDecoderError::unrepresentableAsWAV(), Kind::UnrepresentableAsWAV,
            "The audio cannot be stored as a WAV file." },
    };
    test::expectErrorCases(cases);
}

// Our writer pads the last 20 ms packet; the last page's granule position cuts that padding,
// so every length decodes to exactly the samples written.
class DecoderLengthTest : public OggOpusDecoderTest, public ::testing::WithParamInterface<int> { };

TEST_P(DecoderLengthTest, DecodesExactlyTheSamplesOurWriterWrote)
{
    const int length = GetParam();
    const DecodedAudio audio
        = OggOpusDecoder::decodeOggOpus(recording(test::sine(440.0, 48000.0, quint64(length), 1, 0.3f)));
    EXPECT_EQ(audio.samples.size(), size_t(length));
    EXPECT_EQ(audio.channelCount, 1);
    EXPECT_EQ(audio.sampleRate, 48000.0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DecoderLengthTest, ::testing::Values(1, 575, 576, 577, 960, 47999, 48000, 48001));

TEST_F(OggOpusDecoderTest, ARecordingWithoutAudioHasNothingToPlay)
{
    // One silent packet whose granule position is the pre-skip alone.
    EXPECT_EQ(failureOf([&] { OggOpusDecoder::decodeOggOpus(recording({})); }), Kind::EmptyAudio);
}

TEST_F(OggOpusDecoderTest, MatchesOpusdecInLengthAndLevel)
{
    const auto signal = test::sine(330.0, 48000.0, 72000, 1, 0.4f);
    const QString file = path(QStringLiteral("sine.opus"));
    test::writeRecording(file, signal);
    const DecodedAudio ours = OggOpusDecoder::decodeOggOpus(test::readFile(file));
    const auto reference = test::opusdecSamples(file);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(ours.samples.size(), reference.size());
    EXPECT_NEAR(dB(test::rms(ours.samples) / test::rms(reference)), 0.0, 0.5);
    EXPECT_NEAR(dB(test::rms(ours.samples) / test::rms(signal)), 0.0, 0.5);
}

TEST_F(OggOpusDecoderTest, DecodesAStereoFileOfOpusenc)
{
    const WavFile wav { 48000.0, 2, test::sine(440.0, 48000.0, 24000, 2, 0.3f) };
    ASSERT_TRUE(wav.write(path(QStringLiteral("stereo.wav"))));
    QProcess opusenc;
    opusenc.start(QStringLiteral("opusenc"),
        { QStringLiteral("--quiet"), path(QStringLiteral("stereo.wav")), path(QStringLiteral("stereo.opus")) });
    ASSERT_TRUE(opusenc.waitForFinished(30000) && opusenc.exitCode() == 0)
        << opusenc.readAllStandardError().constData();

    const DecodedAudio audio = OggOpusDecoder::decodeOggOpus(test::readFile(path(QStringLiteral("stereo.opus"))));
    EXPECT_EQ(audio.channelCount, 2);
    EXPECT_EQ(audio.frameCount(), 24000);
    EXPECT_NEAR(dB(test::rms(audio.samples) / test::rms(wav.samples)), 0.0, 0.5);
}

struct BadStreamCase {
    const char *name;
    std::function<QByteArray()> bytes;
    Kind kind;
};

class DecoderBadStreamTest : public ::testing::TestWithParam<BadStreamCase> { };

TEST_P(DecoderBadStreamTest, FailsWithTheRightError)
{
    QString message;
    EXPECT_EQ(failureOf([&] { OggOpusDecoder::decodeOggOpus(GetParam().bytes()); }, &message), GetParam().kind)
        << message.toStdString();
}

QByteArray streamWithHead(const QByteArray &head)
{
    return test::joined(test::oggPages({ head, test::opusTags(), test::silentOpusPacket() }));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecoderBadStreamTest,
    ::testing::Values(
        BadStreamCase { "version0", [] { return streamWithHead(test::opusHead(1, 384, 0)); }, Kind::InvalidOpusHead },
        BadStreamCase { "threeChannels", [] { return streamWithHead(test::opusHead(3)); }, Kind::InvalidOpusHead },
        BadStreamCase {
            "twelveBytes", [] { return streamWithHead(test::opusHead().left(12)); }, Kind::InvalidOpusHead },
        BadStreamCase {
            "tagsFirst", [] { return streamWithHead(test::opusTags() + QByteArray(16, 'x')); }, Kind::MissingOpusHead },
        BadStreamCase { "randomBytes",
            [] {
                QByteArray bytes(100000, Qt::Uninitialized);
                QRandomGenerator generator(7);
                for (char &byte : bytes)
                    byte = char(generator.bounded(256));
                return bytes;
            },
            Kind::EmptyAudio },
        BadStreamCase { "empty", [] { return QByteArray(); }, Kind::EmptyAudio },
        BadStreamCase { "headersOnly",
            [] {
                return test::joined(test::oggPages({ test::opusHead(), test::opusTags() }));
            },
            Kind::EmptyAudio },
        BadStreamCase { "undecodablePacket",
            // Code 3 with a frame count of 0: libopus refuses it as corrupted.
            [] {
                return test::joined(
                    test::oggPages({ test::opusHead(), test::opusTags(), QByteArray::fromHex("0300") }));
            },
            Kind::FailedToDecodePacket },
        BadStreamCase { "tenMinutesAndMore",
            [] {
                std::vector<QByteArray> packets { test::opusHead(1, 0), test::opusTags() };
                const QByteArray silence = test::silentOpusPacket();
                packets.insert(packets.end(), 30001, silence);
                return test::joined(test::oggPages(packets));
            },
            Kind::FailedToReadFile }),
    test::CaseName());

TEST_F(OggOpusDecoderTest, UndecodablePacketNamesLibopusError)
{
    QString message;
    failureOf(
        [] {
            OggOpusDecoder::decodeOggOpus(
                test::joined(test::oggPages({ test::opusHead(), test::opusTags(), QByteArray::fromHex("0300") })));
        },
        &message);
    EXPECT_EQ(message, QStringLiteral("Failed to decode Opus packet: corrupted stream (-4)."));
}

TEST_F(OggOpusDecoderTest, CutPagesAndGarbageBetweenPagesLoseOnlyWhatIsDamaged)
{
    const QByteArray whole = recording(test::sine(440.0, 48000.0, 48000, 1, 0.3f));
    const size_t full = OggOpusDecoder::decodeOggOpus(whole).samples.size();

    // The last page cut short: it is ignored, and no end trim comes from it.
    const DecodedAudio cut = OggOpusDecoder::decodeOggOpus(whole.left(whole.size() - 50));
    EXPECT_GT(cut.samples.size(), 0u);
    EXPECT_LT(cut.samples.size(), full);

    // Bytes between pages are skipped by resynchronisation.
    const auto pages
        = test::oggPages({ test::opusHead(), test::opusTags(), test::silentOpusPacket(), test::silentOpusPacket() });
    QByteArray noisy = pages[0] + pages[1] + QByteArray(333, '\x5a') + pages[2] + pages[3];
    EXPECT_EQ(OggOpusDecoder::decodeOggOpus(noisy).samples.size(), size_t(2 * 960 - 384));
}

TEST_F(OggOpusDecoderTest, OnlyTheFirstStreamIsDecoded)
{
    const auto mono = test::oggPages(
        { test::opusHead(1), test::opusTags(), test::silentOpusPacket(1), test::silentOpusPacket(1) }, 1);
    const auto stereo = test::oggPages({ test::opusHead(2), test::opusTags(), test::silentOpusPacket(2),
                                           test::silentOpusPacket(2), test::silentOpusPacket(2) },
        2);
    QByteArray interleaved;
    for (size_t i = 0; i < stereo.size(); ++i) {
        if (i < mono.size())
            interleaved += mono[i];
        interleaved += stereo[i];
    }
    const DecodedAudio audio = OggOpusDecoder::decodeOggOpus(interleaved);
    EXPECT_EQ(audio.channelCount, 1);
    EXPECT_EQ(audio.samples.size(), size_t(2 * 960 - 384));
}

TEST_F(OggOpusDecoderTest, TheStereoPreSkipRemovesPairs)
{
    const auto pages = test::oggPages({ test::opusHead(2, 100), test::opusTags(), test::silentOpusPacket(2) });
    const DecodedAudio audio = OggOpusDecoder::decodeOggOpus(test::joined(pages));
    EXPECT_EQ(audio.channelCount, 2);
    EXPECT_EQ(audio.samples.size(), size_t(2 * (960 - 100)));
}

// A RIFF/WAVE file of 16-bit samples with chunks given as (id, body) pairs.
QByteArray wavFile(const std::vector<std::pair<QByteArray, QByteArray>> &chunks)
{
    QByteArray body("WAVE");
    for (const auto &[id, data] : chunks) {
        char size[4];
        qToLittleEndian<quint32>(quint32(data.size()), size);
        body += id + QByteArray(size, 4) + data;
        if (data.size() % 2)
            body += '\0';
    }
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    return "RIFF" + QByteArray(size, 4) + body;
}

QByteArray fmtChunk(quint16 channels, quint32 rate, quint16 bits)
{
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(channels, fmt.data() + 2);
    qToLittleEndian<quint32>(rate, fmt.data() + 4);
    qToLittleEndian<quint32>(rate * channels * bits / 8, fmt.data() + 8);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), fmt.data() + 12);
    qToLittleEndian<quint16>(bits, fmt.data() + 14);
    return fmt;
}

QByteArray pcm16(std::initializer_list<qint16> values)
{
    QByteArray data;
    for (const qint16 value : values) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        data.append(bytes, 2);
    }
    return data;
}

// With its data chunk's size field overwritten.
QByteArray withDataSize(QByteArray wav, quint32 size)
{
    const qsizetype at = wav.indexOf("data");
    qToLittleEndian<quint32>(size, wav.data() + at + 4);
    return wav;
}

struct WavCase {
    const char *name;
    QByteArray bytes;
    std::optional<std::vector<float>> samples; // none: emptyAudio
    int channels = 1;
    double rate = 16000.0;
};

class WavReaderTest : public ::testing::TestWithParam<WavCase> { };

TEST_P(WavReaderTest, ReadsWhatTheRulesAllow)
{
    const WavCase &c = GetParam();
    if (!c.samples) {
        EXPECT_EQ(failureOf([&] { OggOpusDecoder::decodeWAV(c.bytes); }), Kind::EmptyAudio);
        return;
    }
    const DecodedAudio audio = OggOpusDecoder::decodeWAV(c.bytes);
    EXPECT_EQ(audio.samples, *c.samples);
    EXPECT_EQ(audio.channelCount, c.channels);
    EXPECT_EQ(audio.sampleRate, c.rate);
}

const QByteArray threeSamples = pcm16({ 32767, -32768, 16384 });
const std::vector<float> threeValues { 1.0f, -32768.0f / 32767.0f, 16384.0f / 32767.0f };

INSTANTIATE_TEST_SUITE_P(Cases, WavReaderTest,
    ::testing::Values(WavCase { "plain", wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "data", threeSamples } }),
                          threeValues },
        WavCase { "stereo", wavFile({ { "fmt ", fmtChunk(2, 44100, 16) }, { "data", pcm16({ 1, 2, 3, 4 }) } }),
            std::vector<float> { 1 / 32767.0f, 2 / 32767.0f, 3 / 32767.0f, 4 / 32767.0f }, 2, 44100.0 },
        WavCase { "eightBit", wavFile({ { "fmt ", fmtChunk(1, 16000, 8) }, { "data", QByteArray(8, '\x80') } }),
            std::nullopt },
        WavCase { "fmtAfterData", wavFile({ { "data", threeSamples }, { "fmt ", fmtChunk(1, 16000, 16) } }),
            std::nullopt },
        WavCase { "noData", wavFile({ { "fmt ", fmtChunk(1, 16000, 16) } }), std::nullopt },
        WavCase { "emptyData", wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "data", QByteArray() } }) + "\x01",
            std::nullopt },
        WavCase { "zeroRate", wavFile({ { "fmt ", fmtChunk(1, 0, 16) }, { "data", threeSamples } }), std::nullopt },
        WavCase { "zeroChannels", wavFile({ { "fmt ", fmtChunk(0, 16000, 16) }, { "data", threeSamples } }),
            std::nullopt },
        WavCase { "sizeZeroRunsToTheEnd",
            withDataSize(wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "data", threeSamples } }), 0), threeValues },
        WavCase { "sizePastTheEnd",
            withDataSize(wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "data", threeSamples } }), 0xFFFFFFF0u),
            threeValues },
        WavCase { "oddChunkBeforeData",
            wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "LIST", QByteArray("abc") }, { "data", threeSamples } }),
            threeValues },
        // A size near 4 GB jumps past the end instead of wrapping onto earlier bytes.
        WavCase { "hugeChunkBeforeData",
            [] {
                QByteArray wav = wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "JUNK", QByteArray(4, '\0') },
                    { "data", threeSamples } });
                qToLittleEndian<quint32>(0xFFFFFFFFu, wav.data() + wav.indexOf("JUNK") + 4);
                return wav;
            }(),
            std::nullopt },
        WavCase { "oddTrailingByte",
            withDataSize(wavFile({ { "fmt ", fmtChunk(1, 16000, 16) }, { "data", threeSamples + "\x07" } }), 7),
            threeValues },
        WavCase { "truncatedHeader", QByteArray("RIFF\0\0\0\0WAVEfm", 14), std::nullopt }),
    test::CaseName());

TEST(WavWriterTest, WritesTheHeaderAndRoundsHalvesAwayFromZero)
{
    const QByteArray wav = OggOpusDecoder::makeWAVData({ 0.5f, -1.2f, 1.0f }, 1, 48000.0);
    ASSERT_EQ(wav.size(), 50);
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    auto s16 = [&](int at) { return qFromLittleEndian<qint16>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(4), 42u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(s16(20), 1);
    EXPECT_EQ(s16(22), 1);
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u32(28), 96000u);
    EXPECT_EQ(s16(32), 2);
    EXPECT_EQ(s16(34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(40), 6u);
    EXPECT_EQ(s16(44), 16384);
    EXPECT_EQ(s16(46), -32767);
    EXPECT_EQ(s16(48), 32767);
}

TEST(WavWriterTest, SoxReadsTheHeaderAndOurReaderTheSamples)
{
    QTemporaryDir dir;
    const auto signal = test::sine(440.0, 22050.0, 2205, 2, 0.5f);
    const QString file = dir.filePath(QStringLiteral("out.wav"));
    test::writeFile(file, OggOpusDecoder::makeWAVData(signal, 2, 22050.7));
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), { file });
    ASSERT_TRUE(soxi.waitForFinished(30000));
    const QByteArray info = soxi.readAllStandardOutput();
    EXPECT_TRUE(info.contains("Channels       : 2")) << info.constData();
    EXPECT_TRUE(info.contains("Sample Rate    : 22050")) << info.constData();
    EXPECT_TRUE(info.contains("Precision      : 16-bit")) << info.constData();
    EXPECT_TRUE(info.contains("2205 samples")) << info.constData();

    const DecodedAudio back = OggOpusDecoder::decodeWAV(test::readFile(file));
    ASSERT_EQ(back.samples.size(), signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        EXPECT_NEAR(back.samples[i], signal[i], 1.0 / 32767.0);
}

struct RefusedCase {
    const char *name;
    int channels;
    double rate;
};

class WavWriterRefusalTest : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(WavWriterRefusalTest, RefusesWhatTheHeaderCannotHold)
{
    EXPECT_EQ(failureOf([&] {
        OggOpusDecoder::makeWAVData({ 0.1f, 0.2f }, GetParam().channels, GetParam().rate);
    }),
        Kind::UnrepresentableAsWAV);
}

INSTANTIATE_TEST_SUITE_P(Cases, WavWriterRefusalTest,
    ::testing::Values(RefusedCase { "noChannels", 0, 48000.0 }, RefusedCase { "tooManyChannels", 32768, 48000.0 },
        RefusedCase { "zeroRate", 1, 0.0 }, RefusedCase { "rateBelowOne", 1, 0.5 },
        RefusedCase { "negativeRate", 1, -48000.0 }, RefusedCase { "nanRate", 1, std::nan("") },
        RefusedCase { "infiniteRate", 1, INFINITY }, RefusedCase { "rateBeyond32Bits", 1, 5e9 },
        RefusedCase { "byteRateBeyond32Bits", 2, 2147483648.0 }),
    test::CaseName());

TEST(WavWriterTest, TheLargestLegalHeaderIsWritten)
{
    // The absurd rate a damaged file may declare still fits when the byte rate does.
    EXPECT_EQ(OggOpusDecoder::makeWAVData({ 0.0f }, 1, 2147483647.0).size(), 46);
    EXPECT_EQ(OggOpusDecoder::makeWAVData({ 0.0f }, 32767, 48000.0).size(), 46);
}

struct WaveformCase {
    const char *name;
    int bins;
    std::vector<float> samples;
    int channels;
    std::vector<float> levels;
};

class WaveformTest : public ::testing::TestWithParam<WaveformCase> { };

TEST_P(WaveformTest, LevelsPerBin)
{
    const auto &c = GetParam();
    EXPECT_EQ(OggOpusDecoder::computeWaveformLevels(c.bins, c.samples, c.channels), c.levels);
}

std::vector<float> withZeros(std::vector<float> head, size_t total)
{
    head.resize(total, 0.0f);
    return head;
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveformTest,
    ::testing::Values(WaveformCase { "noBins", 0, { 0.5f }, 1, {} },
        WaveformCase { "noChannels", 3, { 0.5f }, 0, { 0, 0, 0 } }, WaveformCase { "noSamples", 2, {}, 1, { 0, 0 } },
        WaveformCase { "silence", 2, { 0, 0, 0, 0 }, 1, { 0, 0 } },
        WaveformCase { "tenFramesSixtyFourBins", 64, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.4f, 0.3f, 0.2f, -1.0f }, 1,
            withZeros({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.4f, 0.3f, 0.2f, 1.0f }, 64) },
        WaveformCase { "firstChannelOnly", 2, { 0.25f, 1.0f, -0.5f, 1.0f }, 2, { 0.5f, 1.0f } },
        WaveformCase { "remainderFramesDropped", 2, { 0.1f, 0.2f, 0.4f, 0.8f, 0.9f }, 1, { 0.25f, 1.0f } }),
    test::CaseName());

} // namespace
} // namespace lirwen
