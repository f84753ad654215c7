#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lirwen {

// A RIFF/WAVE file as interleaved float samples: 8-, 16-, 24- and 32-bit integer PCM and
// 32-bit float on reading (WAVE_FORMAT_EXTENSIBLE included), 32-bit float on writing.
struct WavFile {
    // Where a RIFF/WAVE file keeps its format and its samples.
    struct Layout {
        quint16 format = 0; // 1 integer PCM, 3 float (an extensible file's sub-format)
        quint16 channelCount = 0;
        quint32 sampleRate = 0;
        quint16 bitsPerSample = 0;
        qint64 dataOffset = 0;
        qint64 dataLength = 0; // cut to the bytes the file holds
    };

    double sampleRate = 0.0;
    quint32 channelCount = 0;
    std::vector<float> samples;

    quint64 frameCount() const { return channelCount == 0 ? 0 : samples.size() / channelCount; }

    // Nothing when the file cannot be read or is not a WAV form we know; `error` says why.
    static std::optional<WavFile> read(const QString &path, QString *error = nullptr);
    // Nothing unless the bytes are RIFF/WAVE with a format and a data chunk.
    static std::optional<Layout> layoutOf(const QByteArray &bytes, QString *error = nullptr);
    bool write(const QString &path) const;
};

} // namespace lirwen
