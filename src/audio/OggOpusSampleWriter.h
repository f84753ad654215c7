#pragma once

#include "audio/AudioSampleWriter.h"
#include "audio/OggOpusPageWriter.h"

#include <vector>

struct OpusEncoder;

namespace lirwen {

// Encodes 48 kHz mono float samples into 20 ms Opus packets and hands them to its page writer.
// Not thread-safe: every call comes from the recording pipeline's queue.
class OggOpusSampleWriter final : public AudioSampleWriter {
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr quint32 inputChannelCount = 1;
    static constexpr int framesPerPacket = 960;
    static constexpr int maxPacketByteCount = 4000;
    static constexpr quint16 preSkip = 384;

    OggOpusSampleWriter();
    ~OggOpusSampleWriter() override; // finishes the stream, ignoring its error

    void start(const QString &outputPath) override;
    void append(const std::vector<float> &samples, quint32 channelCount) override;
    void finish() override;

    bool isStarted() const { return m_encoder != nullptr; }

private:
    void encodePendingFrames(bool flush);
    void encodePacket(const float *frame, qint64 granulePosition, bool isLast);
    void destroyEncoder();

    OggOpusPageWriter m_pageWriter;
    OpusEncoder *m_encoder = nullptr;
    int m_channelCount = 0;
    std::vector<float> m_pendingSamples;
    // Samples per channel the packets written so far decode to.
    qint64 m_granulePosition = 0;
    // Real samples per channel appended since the start (the padding of finish not counted).
    qint64 m_appendedSampleCount = 0;
};

} // namespace lirwen
