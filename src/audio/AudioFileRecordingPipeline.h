#pragma once

#include "audio/AudioSampleConverter.h"
#include "audio/AudioSampleWriter.h"
#include "platform/CaptureUnit.h"
#include "platform/PlatformError.h"
#include "platform/SerialQueue.h"

#include <functional>
#include <memory>

namespace lirwen {

// Between the capture unit and the sample writer: converts each captured block to 48 kHz mono
// and appends it to the writer, all on its serial queue "lirwen.AudioFileRecordingPipeline".
// Call order: setOnError, start, any number of append, finish (or drop it unfinished).
class AudioFileRecordingPipeline final {
public:
    struct Samples {
        std::vector<float> samples;
        quint32 frameCount = 0;
        quint32 channelCount = 0;
    };

    static constexpr AudioSampleConverter::Format writerFormat { 48000.0, 1 };

    explicit AudioFileRecordingPipeline(std::unique_ptr<AudioSampleWriter> writer);
    ~AudioFileRecordingPipeline();
    AudioFileRecordingPipeline(const AudioFileRecordingPipeline &) = delete;
    AudioFileRecordingPipeline &operator=(const AudioFileRecordingPipeline &) = delete;

    // Called on the pipeline queue with each distinct failure; set before start().
    void setOnError(std::function<void(const PlatformError &)> onError);

    // Both wait for the pipeline queue and rethrow the writer's AudioSampleWriterError.
    void start(const QString &outputPath);
    void finish();
    // Queues one captured block and returns at once; failures go to the error handler.
    void append(CaptureUnit::SampleBuffer buffer);

    // Blocks of three or more channels become mono by averaging; one or two stay as they are.
    static Samples downmixIfNeeded(const std::vector<float> &samples, quint32 frameCount, quint32 channelCount);

private:
    struct State;

    SerialQueue m_queue;
    std::shared_ptr<State> m_state;
};

} // namespace lirwen
