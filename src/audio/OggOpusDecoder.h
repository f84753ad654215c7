#pragma once

#include <QByteArray>
#include <vector>

namespace lirwen {

// Audio read back from a recording: interleaved samples, nominally in -1...1.
struct DecodedAudio {
    std::vector<float> samples;
    int channelCount = 0;
    double sampleRate = 0.0;

    qint64 frameCount() const { return channelCount <= 0 ? 0 : qint64(samples.size()) / channelCount; }
};

// Turns a stored recording into samples and samples into a 16-bit WAV file for playback.
// Every operation is a pure function of its arguments and may run on any thread. All throw
// OggOpusDecoderError.
class OggOpusDecoder {
public:
    OggOpusDecoder() = delete;

    static constexpr int sampleRate = 48000;
    static constexpr int maxPacketFrames = 5760; // 120 ms, the longest Opus packet
    static constexpr qint64 maxDurationSeconds = 600;

    // The first logical stream of an Ogg Opus file at 48 kHz, without its pre-skip and cut at
    // the end its last page's granule position gives (RFC 7845), so a file decodes to exactly
    // the samples that were written. Audio longer than ten minutes fails with failedToReadFile.
    static DecodedAudio decodeOggOpus(const QByteArray &bytes);
    // A WAV file with 16-bit samples, each value / 32767; throws emptyAudio for anything else.
    static DecodedAudio decodeWAV(const QByteArray &bytes);
    // A 44-byte RIFF header and the samples as 16-bit PCM; throws unrepresentableAsWAV when the
    // header's fields cannot hold the channel count, the rate, the byte rate or the data size.
    static QByteArray makeWAVData(const std::vector<float> &samples, int channelCount, double sampleRate);
    // `binCount` levels in 0...1: the first channel's largest magnitude per bin, the loudest 1.
    static std::vector<float> computeWaveformLevels(int binCount, const std::vector<float> &samples, int channelCount);
};

} // namespace lirwen
