#include "audio/OggOpusSampleWriter.h"

#include "audio/AudioSampleWriterError.h"

#include <optional>
#include <opus.h>

namespace lirwen {

OggOpusSampleWriter::OggOpusSampleWriter() = default;

OggOpusSampleWriter::~OggOpusSampleWriter()
{
    try {
        finish();
    } catch (const AudioSampleWriterError &) {
    }
}

void OggOpusSampleWriter::start(const QString &outputPath)
{
    finish();

    int status = OPUS_OK;
    OpusEncoder *encoder
        = opus_encoder_create(static_cast<opus_int32>(sampleRate), inputChannelCount, OPUS_APPLICATION_VOIP, &status);
    if (encoder == nullptr || status != OPUS_OK) {
        if (encoder != nullptr)
            opus_encoder_destroy(encoder);
        throw AudioSampleWriterError::failedToCreateOpusEncoder(status);
    }
    m_encoder = encoder;
    m_channelCount = inputChannelCount;
    m_pendingSamples.clear();
    m_granulePosition = 0;
    m_appendedSampleCount = 0;

    try {
        m_pageWriter.start(outputPath, inputChannelCount, static_cast<quint32>(sampleRate), preSkip);
    } catch (const AudioSampleWriterError &) {
        destroyEncoder();
        throw;
    }
}

void OggOpusSampleWriter::append(const std::vector<float> &samples, quint32 channelCount)
{
    if (m_encoder == nullptr)
        throw AudioSampleWriterError::writerNotStarted();
    if (channelCount != static_cast<quint32>(m_channelCount))
        throw AudioSampleWriterError::invalidOpusFormat(sampleRate, channelCount);
    m_pendingSamples.insert(m_pendingSamples.end(), samples.begin(), samples.end());
    m_appendedSampleCount += static_cast<qint64>(samples.size()) / m_channelCount;
    encodePendingFrames(false);
}

void OggOpusSampleWriter::encodePendingFrames(bool flush)
{
    const size_t frameLength = static_cast<size_t>(m_channelCount) * framesPerPacket;
    if (!flush) {
        size_t consumed = 0;
        try {
            while (m_pendingSamples.size() - consumed >= frameLength) {
                consumed += frameLength; // taken before encoding: a failed frame is lost
                encodePacket(
                    m_pendingSamples.data() + consumed - frameLength, m_granulePosition + framesPerPacket, false);
            }
        } catch (const AudioSampleWriterError &) {
            m_pendingSamples.erase(m_pendingSamples.begin(), m_pendingSamples.begin() + consumed);
            throw;
        }
        m_pendingSamples.erase(m_pendingSamples.begin(), m_pendingSamples.begin() + consumed);
        return;
    }

    // The stream must decode to the pre-skip plus every real sample, so the last frames are
    // padded with silence until they cover both; the end-trimmed last granule position then
    // names exactly the samples appended. There is always a last packet to carry the mark.
    const qint64 pendingPerChannel = static_cast<qint64>(m_pendingSamples.size()) / m_channelCount;
    const qint64 frameCount = (pendingPerChannel + preSkip + framesPerPacket - 1) / framesPerPacket;
    const qint64 finalGranule = m_appendedSampleCount + preSkip;
    std::vector<float> frames = std::move(m_pendingSamples);
    m_pendingSamples.clear();
    frames.resize(static_cast<size_t>(frameCount) * frameLength, 0.0f);
    for (qint64 i = 0; i < frameCount; ++i) {
        const bool isLast = i == frameCount - 1;
        encodePacket(frames.data() + static_cast<size_t>(i) * frameLength,
            isLast ? finalGranule : m_granulePosition + framesPerPacket, isLast);
    }
}

void OggOpusSampleWriter::encodePacket(const float *frame, qint64 granulePosition, bool isLast)
{
    if (m_encoder == nullptr)
        throw AudioSampleWriterError::writerNotStarted();
    std::vector<unsigned char> packet(maxPacketByteCount, 0);
    const opus_int32 length = opus_encode_float(m_encoder, frame, framesPerPacket, packet.data(), maxPacketByteCount);
    if (length < 0)
        throw AudioSampleWriterError::failedToEncodeOpus(length);
    packet.resize(static_cast<size_t>(length));
    m_granulePosition = granulePosition;
    m_pageWriter.writeAudioPacket(packet, granulePosition, isLast);
}

void OggOpusSampleWriter::finish()
{
    if (m_encoder == nullptr)
        return;
    std::optional<AudioSampleWriterError> encodeError;
    try {
        encodePendingFrames(true);
    } catch (const AudioSampleWriterError &error) {
        encodeError = error;
    }
    std::optional<AudioSampleWriterError> pageError;
    try {
        m_pageWriter.finish();
    } catch (const AudioSampleWriterError &error) {
        pageError = error;
    }
    destroyEncoder();
    if (encodeError)
        throw *encodeError;
    if (pageError)
        throw *pageError;
}

void OggOpusSampleWriter::destroyEncoder()
{
    if (m_encoder != nullptr)
        opus_encoder_destroy(m_encoder);
    m_encoder = nullptr;
    m_channelCount = 0;
    m_pendingSamples = {};
    m_granulePosition = 0;
    m_appendedSampleCount = 0;
}

} // namespace lirwen
