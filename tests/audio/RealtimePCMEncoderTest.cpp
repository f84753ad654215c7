#include "audio/RealtimePCMEncoder.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// `frames` of a sine at `hz`, starting at frame `offset`, in every channel.
RealtimeAudioBuffer sine(
    double rate, quint32 channels, quint32 frames, quint64 offset = 0, double hz = 440, float amplitude = 0.5f)
{
    RealtimeAudioBuffer b;
    b.sampleRate = rate;
    b.channelCount = channels;
    b.frameCount = frames;
    b.samples.resize(size_t(frames) * channels);
    for (quint32 f = 0; f < frames; ++f)
        for (quint32 c = 0; c < channels; ++c)
            b.samples[size_t(f) * channels + c]
                = amplitude * float(std::sin(2 * M_PI * hz * double(offset + f) / rate));
    return b;
}

double rms(const QByteArray &pcm, qsizetype skipSamples = 0)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    double sum = 0;
    for (qsizetype i = skipSamples; i < n; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(n - skipSamples)) / 32767.0;
}

} // namespace

TEST(RealtimePCMEncoderTest, StereoFortyEightKilohertzBecomesSixteenKilohertzMonoChunks)
{
    RealtimePCMEncoder encoder;
    QByteArray stream;
    QList<QByteArray> chunks;
    qsizetype firstChunkAfter = -1;
    for (int slice = 0; slice < 100; ++slice) { // 1 s of 10 ms slices
        std::lock_guard lock(encoder.lock());
        const auto bytes = encoder.convert(sine(48000, 2, 480, quint64(slice) * 480));
        if (bytes) {
            EXPECT_LE(bytes->size(), 2 * 192) << "at most the offered capacity";
            EXPECT_EQ(bytes->size() % 2, 0);
            stream += *bytes;
            encoder.appendPending(*bytes);
        }
        const auto taken = encoder.takeChunks(true);
        if (!taken.isEmpty() && firstChunkAfter < 0)
            firstChunkAfter = stream.size();
        chunks += taken;
    }
    for (const QByteArray &c : chunks)
        EXPECT_EQ(c.size(), RealtimePCMEncoding::chunkSize);
    EXPECT_GE(firstChunkAfter, RealtimePCMEncoding::chunkSize);
    const auto rest = encoder.flush();
    const QByteArray joined = chunks.join() + rest.value_or(QByteArray());
    EXPECT_EQ(joined, stream) << "chunks continue the stream without gap or overlap";
    // One second in, less the resampler's delay (under 30 ms), which is never drained.
    EXPECT_GT(stream.size() / 2, 15500);
    EXPECT_LE(stream.size() / 2, 16000);
    EXPECT_NEAR(rms(stream, 1000), 0.5 / std::sqrt(2.0), 0.01) << "a 440 Hz tone keeps its level";
}

TEST(RealtimePCMEncoderTest, EmptyBufferGivesNothingAndKeepsPending)
{
    RealtimePCMEncoder encoder;
    encoder.appendPending(QByteArray(10, 'x'));
    RealtimeAudioBuffer empty;
    empty.sampleRate = 48000;
    empty.channelCount = 1;
    EXPECT_FALSE(encoder.convert(empty).has_value());
    EXPECT_EQ(encoder.pendingSize(), 10);
    EXPECT_EQ(encoder.convertersBuilt(), 0);
}

TEST(RealtimePCMEncoderTest, FormatSwitchRebuildsTheConverterAndKeepsPendingBytes)
{
    RealtimePCMEncoder encoder;
    const QList<QByteArray> first = encoder.encode(sine(48000, 1, 4800));
    EXPECT_TRUE(first.isEmpty());
    const qsizetype pendingBefore = encoder.pendingSize();
    EXPECT_GT(pendingBefore, 0);
    encoder.encode(sine(44100, 2, 4410));
    EXPECT_EQ(encoder.convertersBuilt(), 2);
    EXPECT_GT(encoder.pendingSize(), pendingBefore);
    encoder.encode(sine(44100, 2, 441, 4410));
    EXPECT_EQ(encoder.convertersBuilt(), 2) << "same format, same converter";
    encoder.reset();
    EXPECT_EQ(encoder.pendingSize(), 0);
    encoder.encode(sine(44100, 2, 441));
    EXPECT_EQ(encoder.convertersBuilt(), 3);
}

TEST(RealtimePCMEncoderTest, ChunkingFlushAndTakePending)
{
    RealtimePCMEncoder encoder;
    encoder.appendPending(QByteArray(12900, 'a'));
    const auto chunks = encoder.takeChunks(true);
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].size(), 6400);
    EXPECT_EQ(encoder.pendingSize(), 100);
    EXPECT_EQ(encoder.flush()->size(), 100);
    EXPECT_FALSE(encoder.flush().has_value());

    encoder.appendPending(QByteArray(6400, 'b'));
    EXPECT_EQ(encoder.takeChunks(false).size(), 1) << "no empty chunk after a full one";
    EXPECT_FALSE(encoder.takePending().has_value());
    encoder.appendPending(QByteArray(14000, 'c'));
    EXPECT_EQ(encoder.flush()->size(), 14000) << "flush joins everything";
    encoder.appendPending(QByteArray(30, 'd'));
    EXPECT_EQ(encoder.takePending()->size(), 30);
    EXPECT_EQ(encoder.pendingSize(), 0);
}

TEST(RealtimePCMEncoderTest, LoudInputIsClippedNotWrapped)
{
    RealtimePCMEncoder encoder;
    const auto bytes = encoder.encode(sine(16000, 1, 16000, 0, 100, 4.0f));
    std::lock_guard lock(encoder.lock());
    QByteArray all = bytes.join() + encoder.takeChunks(false).join();
    const auto *s = reinterpret_cast<const qint16 *>(all.constData());
    int maxAbs = 0;
    for (qsizetype i = 0; i < all.size() / 2; ++i)
        maxAbs = std::max(maxAbs, std::abs(int(s[i])));
    EXPECT_EQ(maxAbs, 32767);
}
