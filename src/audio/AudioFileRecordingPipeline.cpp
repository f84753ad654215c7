#include "audio/AudioFileRecordingPipeline.h"

#include "audio/AudioSampleConverterError.h"
#include "audio/AudioSampleWriterError.h"
#include "audio/DecimalText.h"
#include "platform/Log.h"
#include "platform/SynchronousCall.h"

#include <optional>

namespace lirwen {

struct AudioFileRecordingPipeline::State {
    std::unique_ptr<AudioSampleWriter> writer;
    std::function<void(const PlatformError &)> onError;
    std::unique_ptr<AudioSampleConverter> converter;
    std::optional<QString> lastReportedErrorDescription;

    std::vector<float> convert(const CaptureUnit::SampleBuffer &buffer);
    // The samples the old converter still holds go into the file before it is replaced.
    void drainConverter();
    void report(const PlatformError &error);
    void reset();
};

AudioFileRecordingPipeline::AudioFileRecordingPipeline(std::unique_ptr<AudioSampleWriter> writer)
    : m_queue(QStringLiteral("AudioFileRecordingPipeline"))
    , m_state(std::make_shared<State>())
{
    m_state->writer = std::move(writer);
}

// Posted blocks hold the state weakly, so those still queued do nothing once it is gone.
AudioFileRecordingPipeline::~AudioFileRecordingPipeline() = default;

void AudioFileRecordingPipeline::setOnError(std::function<void(const PlatformError &)> onError)
{
    m_state->onError = std::move(onError);
}

void AudioFileRecordingPipeline::start(const QString &outputPath)
{
    runSynchronously(m_queue, [state = m_state, outputPath] {
        state->writer->start(outputPath);
        state->reset();
    });
}

void AudioFileRecordingPipeline::finish()
{
    runSynchronously(m_queue, [state = m_state] {
        std::optional<AudioSampleWriterError> error;
        try {
            state->drainConverter();
        } catch (const AudioSampleWriterError &e) {
            error = e;
        } catch (const AudioSampleConverterError &) {
            // The resampler's tail is lost; the file itself is still finished below.
        }
        try {
            state->writer->finish();
        } catch (const AudioSampleWriterError &e) {
            if (!error)
                error = e;
        }
        state->reset();
        if (error)
            throw *error;
    });
}

void AudioFileRecordingPipeline::append(CaptureUnit::SampleBuffer buffer)
{
    std::weak_ptr<State> weakState = m_state;
    m_queue.post([weakState, buffer = std::move(buffer)] {
        const auto state = weakState.lock();
        if (!state)
            return;
        try {
            state->writer->append(state->convert(buffer), writerFormat.channelCount);
        } catch (const AudioSampleConverterError &error) {
            state->report(error.platformError());
        } catch (const AudioSampleWriterError &error) {
            state->report(error.platformError());
        }
    });
}

void AudioFileRecordingPipeline::State::report(const PlatformError &error)
{
    if (lastReportedErrorDescription == error.localizedDescription)
        return;
    lastReportedErrorDescription = error.localizedDescription;
    if (onError)
        onError(error);
}

void AudioFileRecordingPipeline::State::reset()
{
    converter.reset();
    lastReportedErrorDescription.reset();
}

void AudioFileRecordingPipeline::State::drainConverter()
{
    if (!converter)
        return;
    auto old = std::move(converter);
    const std::vector<float> tail = old->drain();
    if (!tail.empty())
        writer->append(tail, writerFormat.channelCount);
}

std::vector<float> AudioFileRecordingPipeline::State::convert(const CaptureUnit::SampleBuffer &buffer)
{
    Samples reduced = downmixIfNeeded(buffer.samples, buffer.frameCount, buffer.channelCount);
    const AudioSampleConverter::Format inputFormat { buffer.sampleRate, reduced.channelCount };

    if (!converter || converter->inputFormat() != inputFormat) {
        if (reduced.channelCount != buffer.channelCount) {
            Log::info("convert(_:)", QStringLiteral("Downmixing capture to a supported channel count"),
                LogCategory::audio,
                { { QStringLiteral("input_channels"), QString::number(buffer.channelCount) },
                    { QStringLiteral("sample_rate"), DecimalText::of(buffer.sampleRate) } });
        }
        auto fresh = std::make_unique<AudioSampleConverter>(inputFormat, writerFormat);
        drainConverter();
        converter = std::move(fresh);
    }
    return converter->convert(reduced.samples, reduced.frameCount);
}

AudioFileRecordingPipeline::Samples AudioFileRecordingPipeline::downmixIfNeeded(
    const std::vector<float> &samples, quint32 frameCount, quint32 channelCount)
{
    if (channelCount < 3)
        return { samples, frameCount, channelCount };
    const quint32 frames = std::min<quint32>(static_cast<quint32>(samples.size() / channelCount), frameCount);
    Samples mono { {}, frames, 1 };
    mono.samples.resize(frames);
    const float scale = 1.0f / static_cast<float>(channelCount);
    for (quint32 i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (quint32 c = 0; c < channelCount; ++c)
            sum += samples[static_cast<size_t>(i) * channelCount + c];
        mono.samples[i] = scale * sum;
    }
    return mono;
}

} // namespace lirwen
