#pragma once

#include <QtGlobal>
#include <vector>

struct soxr;

namespace lirwen {

// Converts interleaved float samples of one fixed input format (any rate, one or two channels)
// to the recording's mono output format with libsoxr at its highest quality. The resampler
// keeps its state from one block to the next; drain() takes what it still holds at the end.
class AudioSampleConverter final {
public:
    // The linear-PCM 32-bit float, packed, interleaved stream format of a block.
    struct Format {
        double sampleRate = 0.0;
        quint32 channelCount = 0;
        friend bool operator==(const Format &, const Format &) = default;
    };

    AudioSampleConverter(Format inputFormat, Format outputFormat); // throws AudioSampleConverterError
    ~AudioSampleConverter();
    AudioSampleConverter(const AudioSampleConverter &) = delete;
    AudioSampleConverter &operator=(const AudioSampleConverter &) = delete;

    Format inputFormat() const { return m_inputFormat; }
    Format outputFormat() const { return m_outputFormat; }

    std::vector<float> convert(const std::vector<float> &samples, quint32 frameCount);
    // The samples still inside the resampler; afterwards the converter takes no more input.
    std::vector<float> drain();

    // Output frames made room for per block: the ratio first, in double precision, plus 32.
    static quint64 outputCapacity(quint32 frameCount, double inputRate, double outputRate);

private:
    std::vector<float> runResampler(const float *input, size_t frameCount, size_t capacity);

    Format m_inputFormat;
    Format m_outputFormat;
    soxr *m_resampler = nullptr;
    bool m_drained = false;
};

} // namespace lirwen
