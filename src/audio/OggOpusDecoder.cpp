#include "audio/OggOpusDecoder.h"

#include "audio/OggOpusDecoderError.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ogg/ogg.h>
#include <optional>
#include <opus.h>

namespace lirwen {

namespace {

constexpr qsizetype feedPieceSize = 4096;
// Ogg pages are at most 65,307 bytes: a tail of twice that holds the last whole page.
constexpr qsizetype lastPageSearchSize = 2 * 65536;
constexpr qint64 maxFrames = OggOpusDecoder::maxDurationSeconds * OggOpusDecoder::sampleRate;

OggOpusDecoderError tooLong()
{
    return OggOpusDecoderError::failedToReadFile(QStringLiteral("The audio is longer than 10 minutes."));
}

// The decoding state of one file; closeSession() runs on every path out of the decoding.
class Session {
public:
    explicit Session(const QByteArray &file)
        : m_file(file)
    {
        ogg_sync_init(&m_sync);
    }
    ~Session() { closeSession(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void feed(const char *data, qsizetype size)
    {
        char *room = ogg_sync_buffer(&m_sync, long(size));
        if (room == nullptr)
            throw OggOpusDecoderError::failedToInitializeOgg();
        std::memcpy(room, data, size_t(size));
        if (ogg_sync_wrote(&m_sync, long(size)) != 0)
            throw OggOpusDecoderError::failedToInitializeOgg();
        processPages();
    }

    void processPages()
    {
        ogg_page page;
        for (int result = ogg_sync_pageout(&m_sync, &page); result != 0; result = ogg_sync_pageout(&m_sync, &page)) {
            if (result < 0)
                continue; // bytes skipped while resynchronising
            if (!m_streamInitialized) {
                if (ogg_stream_init(&m_stream, ogg_page_serialno(&page)) != 0)
                    throw OggOpusDecoderError::failedToInitializeOgg();
                m_streamInitialized = true;
            } else if (ogg_page_serialno(&page) != m_stream.serialno) {
                continue;
            }
            if (ogg_stream_pagein(&m_stream, &page) != 0)
                continue;
            if (const ogg_int64_t granule = ogg_page_granulepos(&page); granule >= 0)
                m_lastGranule = granule;
            processPackets();
        }
    }

    void processPackets()
    {
        if (!m_streamInitialized)
            return;
        ogg_packet packet;
        while (ogg_stream_packetout(&m_stream, &packet) == 1) {
            if (packet.bytes <= 0)
                continue;
            if (m_headerPacketCount == 0) {
                parseOpusHead(packet);
                m_headerPacketCount = 1;
            } else if (m_headerPacketCount == 1) {
                m_headerPacketCount = 2; // the comment header, whatever it holds
            } else {
                decodeAudioPacket(packet);
            }
        }
    }

    // Sizes the sample buffer once from the end of the file, so a long recording is never
    // copied while it grows.
    void reserveFromLastPage()
    {
        const QByteArray &bytes = m_file;
        const qsizetype tail = std::min(bytes.size(), lastPageSearchSize);
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char *room = ogg_sync_buffer(&sync, long(tail));
        qint64 granule = -1;
        if (room != nullptr) {
            std::memcpy(room, bytes.constData() + bytes.size() - tail, size_t(tail));
            ogg_sync_wrote(&sync, long(tail));
            ogg_page page;
            for (int result = ogg_sync_pageout(&sync, &page); result != 0; result = ogg_sync_pageout(&sync, &page))
                if (result > 0 && ogg_page_serialno(&page) == m_stream.serialno && ogg_page_granulepos(&page) >= 0)
                    granule = ogg_page_granulepos(&page);
        }
        ogg_sync_clear(&sync);
        // Room for the last packet's padding too: growing past the end would copy everything.
        if (granule > 0)
            m_samples.reserve(size_t(std::min<qint64>(granule, maxFrames + m_preSkip) + OggOpusDecoder::maxPacketFrames)
                * m_channelCount);
    }

    DecodedAudio finish()
    {
        processPages();
        processPackets();
        qint64 frames = qint64(m_samples.size()) / m_channelCount;
        // The last granule position counts the pre-skip and every real sample; what the last
        // packet decodes beyond it is padding.
        if (m_lastGranule >= 0 && m_lastGranule < frames)
            frames = m_lastGranule;
        m_samples.resize(size_t(frames) * m_channelCount);
        const size_t skip = std::min(m_samples.size(), size_t(m_channelCount) * size_t(m_preSkip));
        m_samples.erase(m_samples.begin(), m_samples.begin() + qsizetype(skip));
        if (m_samples.empty())
            throw OggOpusDecoderError::emptyAudio();
        if (qint64(m_samples.size()) / m_channelCount > maxFrames)
            throw tooLong();
        return { std::move(m_samples), m_channelCount, double(OggOpusDecoder::sampleRate) };
    }

private:
    void parseOpusHead(const ogg_packet &packet)
    {
        const auto *data = reinterpret_cast<const char *>(packet.packet);
        if (packet.bytes <= 18)
            throw OggOpusDecoderError::invalidOpusHead();
        if (std::memcmp(data, "OpusHead", 8) != 0)
            throw OggOpusDecoderError::missingOpusHead();
        const int version = quint8(data[8]);
        const int channels = quint8(data[9]);
        if (version != 1 || (channels != 1 && channels != 2))
            throw OggOpusDecoderError::invalidOpusHead();
        m_channelCount = channels;
        m_preSkip = qFromLittleEndian<quint16>(data + 10);
        int status = OPUS_OK;
        m_decoder = opus_decoder_create(OggOpusDecoder::sampleRate, channels, &status);
        if (m_decoder == nullptr || status != OPUS_OK) {
            if (m_decoder != nullptr)
                opus_decoder_destroy(m_decoder);
            m_decoder = nullptr;
            throw OggOpusDecoderError::failedToCreateDecoder(status);
        }
        m_scratch.assign(size_t(OggOpusDecoder::maxPacketFrames) * channels, 0.0f);
    }

    void decodeAudioPacket(const ogg_packet &packet)
    {
        if (m_decoder == nullptr)
            throw OggOpusDecoderError::missingOpusHead();
        if (m_needsReserve) {
            m_needsReserve = false;
            reserveFromLastPage();
        }
        const int frames = opus_decode_float(
            m_decoder, packet.packet, opus_int32(packet.bytes), m_scratch.data(), OggOpusDecoder::maxPacketFrames, 0);
        if (frames < 0)
            throw OggOpusDecoderError::failedToDecodePacket(frames);
        m_samples.insert(m_samples.end(), m_scratch.begin(), m_scratch.begin() + qsizetype(frames) * m_channelCount);
        if (qint64(m_samples.size()) / m_channelCount > maxFrames + m_preSkip + OggOpusDecoder::maxPacketFrames)
            throw tooLong();
    }

    void closeSession()
    {
        if (m_decoder != nullptr)
            opus_decoder_destroy(m_decoder);
        m_decoder = nullptr;
        if (m_streamInitialized)
            ogg_stream_clear(&m_stream);
        m_streamInitialized = false;
        ogg_sync_clear(&m_sync);
    }

    const QByteArray &m_file; // the whole file, for the buffer's size
    ogg_sync_state m_sync {};
    ogg_stream_state m_stream {};
    bool m_streamInitialized = false;
    OpusDecoder *m_decoder = nullptr;
    int m_channelCount = 1;
    int m_preSkip = 0;
    int m_headerPacketCount = 0;
    std::vector<float> m_samples;
    std::vector<float> m_scratch;
    qint64 m_lastGranule = -1;
    bool m_needsReserve = true;
};

quint16 le16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 le32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

DecodedAudio OggOpusDecoder::decodeOggOpus(const QByteArray &bytes)
{
    Session session(bytes);
    for (qsizetype at = 0; at < bytes.size(); at += feedPieceSize)
        session.feed(bytes.constData() + at, std::min(feedPieceSize, bytes.size() - at));
    return session.finish();
}

DecodedAudio OggOpusDecoder::decodeWAV(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    qint64 channels = 1;
    qint64 rate = 0;
    qint64 bits = 0;
    qint64 position = 12;
    std::optional<qint64> dataStart;
    qint64 dataSize = 0;
    // Offsets in 64 bits: a chunk size near 4 GB moves past the end instead of wrapping.
    while (size - position >= 8) {
        const qint64 chunkSize = le32(bytes, position + 4);
        const qint64 data = position + 8;
        if (std::memcmp(bytes.constData() + position, "fmt ", 4) == 0) {
            if (data + 4 <= size)
                channels = le16(bytes, data + 2);
            if (data + 8 <= size)
                rate = le32(bytes, data + 4);
            if (data + 16 <= size)
                bits = le16(bytes, data + 14);
        } else if (std::memcmp(bytes.constData() + position, "data", 4) == 0) {
            dataStart = data;
            dataSize = chunkSize;
            break;
        }
        position = data + chunkSize + (chunkSize & 1);
    }
    if (!dataStart || bits != 16 || rate <= 0 || channels <= 0)
        throw OggOpusDecoderError::emptyAudio();
    const qint64 end = dataSize == 0 ? size : std::min(*dataStart + dataSize, size);
    const qint64 count = std::max<qint64>(0, end - *dataStart) / 2;
    if (count == 0)
        throw OggOpusDecoderError::emptyAudio();
    DecodedAudio audio;
    audio.samples.resize(size_t(count));
    for (qint64 i = 0; i < count; ++i)
        audio.samples[size_t(i)] = float(qint16(le16(bytes, *dataStart + 2 * i))) / 32767.0f;
    audio.channelCount = int(channels);
    audio.sampleRate = double(rate);
    return audio;
}

QByteArray OggOpusDecoder::makeWAVData(const std::vector<float> &samples, int channelCount, double sampleRate)
{
    constexpr qint64 max32 = std::numeric_limits<quint32>::max();
    if (channelCount < 1 || channelCount > 32767 || !std::isfinite(sampleRate) || sampleRate < 1.0
        || sampleRate > double(max32))
        throw OggOpusDecoderError::unrepresentableAsWAV();
    const qint64 rate = qint64(sampleRate); // truncated
    const qint64 byteRate = rate * channelCount * 2;
    const qint64 dataSize = qint64(samples.size()) * 2;
    if (byteRate > max32 || dataSize + 36 > max32)
        throw OggOpusDecoderError::unrepresentableAsWAV();

    QByteArray wav(qsizetype(44 + dataSize), Qt::Uninitialized);
    char *out = wav.data();
    auto put16 = [&out](quint16 value) {
        qToLittleEndian(value, out);
        out += 2;
    };
    auto put32 = [&out](quint32 value) {
        qToLittleEndian(value, out);
        out += 4;
    };
    auto putText = [&out](const char *text) {
        std::memcpy(out, text, 4);
        out += 4;
    };
    putText("RIFF");
    put32(quint32(dataSize + 36));
    putText("WAVE");
    putText("fmt ");
    put32(16);
    put16(1);
    put16(quint16(channelCount));
    put32(quint32(rate));
    put32(quint32(byteRate));
    put16(quint16(channelCount * 2));
    put16(16);
    putText("data");
    put32(quint32(dataSize));
    for (const float sample : samples) {
        const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        put16(quint16(qint16(std::lround(double(clamped) * 32767.0))));
    }
    return wav;
}

std::vector<float> OggOpusDecoder::computeWaveformLevels(
    int binCount, const std::vector<float> &samples, int channelCount)
{
    if (binCount <= 0)
        return {};
    std::vector<float> levels(size_t(binCount), 0.0f);
    if (channelCount <= 0 || samples.empty())
        return levels;
    const qint64 frames = qint64(samples.size()) / channelCount;
    const qint64 step = frames < binCount ? 1 : frames / binCount;
    float loudest = 0.0f;
    for (qint64 bin = 0; bin < binCount; ++bin) {
        const qint64 first = bin * step;
        const qint64 end = std::min(first + step, frames);
        if (first >= end)
            break;
        float level = 0.0f;
        for (qint64 frame = first; frame < end; ++frame)
            level = std::max(level, std::fabs(samples[size_t(frame * channelCount)]));
        levels[size_t(bin)] = level;
        loudest = std::max(loudest, level);
    }
    if (loudest > 0.0f)
        for (float &level : levels)
            level /= loudest;
    return levels;
}

} // namespace lirwen
