#include "audio/StreamingHandlerSlot.h"

#include "audio/AudioFileRecordingPipeline.h"

namespace lirwen {

void StreamingHandlerSlot::set(AudioStreamingHandler handler)
{
    auto shared = handler ? std::make_shared<const AudioStreamingHandler>(std::move(handler)) : nullptr;
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(shared);
}

void StreamingHandlerSlot::forward(const CaptureUnit::SampleBuffer &buffer)
{
    std::shared_ptr<const AudioStreamingHandler> handler;
    {
        QMutexLocker lock(&m_mutex);
        handler = m_handler;
    }
    if (!handler)
        return;
    auto reduced = AudioFileRecordingPipeline::downmixIfNeeded(buffer.samples, buffer.frameCount, buffer.channelCount);
    if (reduced.frameCount == 0 || reduced.channelCount == 0)
        return;
    const size_t count = static_cast<size_t>(reduced.frameCount) * reduced.channelCount;
    if (reduced.samples.size() < count)
        return;
    reduced.samples.resize(count);
    (*handler)(
        AudioStreamBuffer { std::move(reduced.samples), reduced.frameCount, reduced.channelCount, buffer.sampleRate });
}

} // namespace lirwen
