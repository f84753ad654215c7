#pragma once

#include <QString>
#include <vector>

namespace lirwen {

// What the file recording pipeline needs of a writer: start on a file, append 48 kHz samples
// (interleaved, with their channel count), finish. Errors are AudioSampleWriterError.
class AudioSampleWriter {
public:
    virtual ~AudioSampleWriter() = default;
    virtual void start(const QString &outputPath) = 0;
    virtual void append(const std::vector<float> &samples, quint32 channelCount) = 0;
    virtual void finish() = 0;
};

} // namespace lirwen
