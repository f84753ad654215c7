#include "audio/AudioSampleConverter.h"

#include "audio/AudioSampleConverterError.h"

#include <cmath>
#include <limits>
#include <soxr.h>

namespace lirwen {

namespace {

bool isUsable(const AudioSampleConverter::Format &format)
{
    return format.sampleRate > 0.0 && std::isfinite(format.sampleRate) && format.channelCount >= 1
        && format.channelCount <= 2;
}

} // namespace

AudioSampleConverter::AudioSampleConverter(Format inputFormat, Format outputFormat)
    : m_inputFormat(inputFormat)
    , m_outputFormat(outputFormat)
{
    if (!isUsable(inputFormat))
        throw AudioSampleConverterError::unsupportedFormat(inputFormat.sampleRate, inputFormat.channelCount);
    if (!isUsable(outputFormat))
        throw AudioSampleConverterError::unsupportedFormat(outputFormat.sampleRate, outputFormat.channelCount);
    // Two channels are averaged to one before resampling; the output is always mono.
    if (outputFormat.channelCount != 1)
        throw AudioSampleConverterError::failedToCreateConverter();
    if (inputFormat.sampleRate == outputFormat.sampleRate)
        return;

    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_error_t error = nullptr;
    m_resampler = soxr_create(inputFormat.sampleRate, outputFormat.sampleRate, 1, &error, &io, &quality, nullptr);
    if (error != nullptr || m_resampler == nullptr) {
        soxr_delete(m_resampler);
        m_resampler = nullptr;
        throw AudioSampleConverterError::failedToCreateConverter();
    }
}

AudioSampleConverter::~AudioSampleConverter()
{
    soxr_delete(m_resampler);
}

quint64 AudioSampleConverter::outputCapacity(quint32 frameCount, double inputRate, double outputRate)
{
    const double ratio = outputRate / inputRate;
    return static_cast<quint64>(std::ceil(static_cast<double>(frameCount) * ratio)) + 32;
}

std::vector<float> AudioSampleConverter::convert(const std::vector<float> &samples, quint32 frameCount)
{
    if (m_inputFormat == m_outputFormat)
        return samples;
    if (frameCount == 0)
        return {};
    const size_t channels = m_inputFormat.channelCount;
    if (samples.size() < static_cast<size_t>(frameCount) * channels)
        throw AudioSampleConverterError::failedToCreateBuffer();

    std::vector<float> mono;
    const float *input = samples.data();
    if (channels == 2) {
        mono.resize(frameCount);
        for (quint32 i = 0; i < frameCount; ++i)
            mono[i] = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
        input = mono.data();
    }
    if (m_resampler == nullptr) // same rate: only the channels change
        return mono.empty() ? std::vector<float>(input, input + frameCount) : mono;
    if (m_drained)
        throw AudioSampleConverterError::conversionFailed(std::nullopt);

    const quint64 capacity = outputCapacity(frameCount, m_inputFormat.sampleRate, m_outputFormat.sampleRate);
    if (capacity > std::numeric_limits<quint32>::max())
        throw AudioSampleConverterError::failedToCreateBuffer();
    return runResampler(input, frameCount, static_cast<size_t>(capacity));
}

std::vector<float> AudioSampleConverter::drain()
{
    if (m_resampler == nullptr || m_drained)
        return {};
    m_drained = true;
    return runResampler(nullptr, 0, 4096);
}

std::vector<float> AudioSampleConverter::runResampler(const float *input, size_t frameCount, size_t capacity)
{
    // A null input tells soxr the stream has ended, so it gives out its remaining samples.
    std::vector<float> output;
    size_t consumed = 0;
    for (;;) {
        const size_t start = output.size();
        output.resize(start + capacity);
        size_t inputDone = 0;
        size_t outputDone = 0;
        const soxr_error_t error = soxr_process(m_resampler, input ? input + consumed : nullptr, frameCount - consumed,
            input ? &inputDone : nullptr, output.data() + start, capacity, &outputDone);
        if (error != nullptr)
            throw AudioSampleConverterError::conversionFailed(QString::fromUtf8(error));
        consumed += inputDone;
        output.resize(start + outputDone);
        if (consumed >= frameCount && outputDone < capacity)
            return output;
    }
}

} // namespace lirwen
