#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lirwen {

// A RIFF/WAVE file as interleaved float samples: 8-, 16-, 24- and 32-bit integer PCM and
// 32-bit float on reading (WAVE_FORMAT_EXTENSIBLE included), 32-bit float on writing.
struct WavFile {
    double sampleRate = 0.0;
    quint32 channelCount = 0;
    std::vector<float> samples;

    quint64 frameCount() const { return channelCount == 0 ? 0 : samples.size() / channelCount; }

    // Nothing when the file cannot be read or is not a WAV form we know; `error` says why.
    static std::optional<WavFile> read(const QString &path, QString *error = nullptr);
    bool write(const QString &path) const;
};

} // namespace lirwen
