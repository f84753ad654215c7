#include "audio/RealtimePCMEncoder.h"

#include <cmath>
#include <soxr.h>

namespace lirwen {

void RealtimePCMEncoder::SoxrDeleter::operator()(soxr *resampler) const
{
    soxr_delete(resampler);
}

RealtimePCMEncoder::RealtimePCMEncoder() = default;
RealtimePCMEncoder::~RealtimePCMEncoder() = default;

bool RealtimePCMEncoder::ensureConverter(const RealtimeAudioBuffer &buffer)
{
    const std::pair<quint32, double> format { buffer.channelCount, buffer.sampleRate };
    if (m_converter && m_inputFormat == format)
        return true;
    if (buffer.channelCount == 0 || !(buffer.sampleRate > 0))
        return false;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t created = soxr_create(buffer.sampleRate, outputSampleRate, 1, &error, &io, &quality, nullptr);
    if (error || !created) {
        soxr_delete(created);
        return false; // the old converter, if any, stays
    }
    m_converter.reset(created);
    m_inputFormat = format;
    ++m_convertersBuilt;
    return true;
}

std::optional<QByteArray> RealtimePCMEncoder::convert(const RealtimeAudioBuffer &buffer)
{
    if (buffer.frameCount == 0 || buffer.samples.size() < size_t(buffer.frameCount) * buffer.channelCount)
        return std::nullopt;
    if (!ensureConverter(buffer))
        return std::nullopt;

    std::vector<float> mono(buffer.frameCount);
    const quint32 channels = buffer.channelCount;
    for (quint32 f = 0; f < buffer.frameCount; ++f) {
        float sum = 0;
        for (quint32 c = 0; c < channels; ++c)
            sum += buffer.samples[size_t(f) * channels + c];
        mono[f] = sum / float(channels);
    }

    const size_t capacity = size_t(std::ceil(double(buffer.frameCount) * outputSampleRate / buffer.sampleRate)) + 32;
    std::vector<float> out(capacity);
    size_t consumed = 0;
    size_t produced = 0;
    if (soxr_process(m_converter.get(), mono.data(), mono.size(), &consumed, out.data(), out.size(), &produced))
        return std::nullopt;
    if (produced == 0)
        return std::nullopt;

    QByteArray bytes(qsizetype(produced) * 2, Qt::Uninitialized);
    for (size_t i = 0; i < produced; ++i) {
        const float clamped = std::clamp(out[i], -1.0f, 1.0f);
        const auto sample = qint16(std::lround(clamped * 32767.0f));
        bytes[qsizetype(2 * i)] = char(sample & 0xff);
        bytes[qsizetype(2 * i + 1)] = char((sample >> 8) & 0xff);
    }
    return bytes;
}

QList<QByteArray> RealtimePCMEncoder::takeChunks(bool fullChunksOnly)
{
    QList<QByteArray> chunks;
    qsizetype offset = 0;
    while (m_pending.size() - offset >= chunkSize) {
        chunks.append(m_pending.mid(offset, chunkSize));
        offset += chunkSize;
    }
    m_pending.remove(0, offset);
    if (!fullChunksOnly && !m_pending.isEmpty()) {
        chunks.append(m_pending);
        m_pending.clear();
    }
    return chunks;
}

std::optional<QByteArray> RealtimePCMEncoder::flush()
{
    std::lock_guard guard(m_lock);
    const QList<QByteArray> chunks = takeChunks(false);
    if (chunks.isEmpty())
        return std::nullopt;
    return chunks.join();
}

std::optional<QByteArray> RealtimePCMEncoder::takePending()
{
    std::lock_guard guard(m_lock);
    if (m_pending.isEmpty())
        return std::nullopt;
    return std::exchange(m_pending, QByteArray());
}

void RealtimePCMEncoder::reset()
{
    std::lock_guard guard(m_lock);
    m_converter.reset();
    m_inputFormat.reset();
    m_pending.clear();
}

} // namespace lirwen
