#pragma once

#include "platform/CaptureUnit.h"

#include <QByteArray>
#include <QList>
#include <mutex>
#include <optional>

namespace lirwen {

// One captured block as the recorder hands it on: 32-bit float interleaved samples at the
// device's rate.
using RealtimeAudioBuffer = CaptureUnit::SampleBuffer;

// Turns captured audio into the realtime stream format (16 kHz signed 16-bit little-endian
// mono) and cuts it into 6400-byte chunks (200 ms). The realtime session owns one; the audio
// subsystem provides it. The caller holds lock() around convert(), appendPending() and
// takeChunks(); flush(), takePending() and reset() take it themselves.
class RealtimePCMEncoding {
public:
    static constexpr qsizetype chunkSize = 6400;
    static constexpr int outputSampleRate = 16000;

    virtual ~RealtimePCMEncoding() = default;

    virtual std::mutex &lock() = 0;
    // None for an empty buffer or a failed conversion (that audio is then missing).
    virtual std::optional<QByteArray> convert(const RealtimeAudioBuffer &buffer) = 0;
    virtual void appendPending(const QByteArray &bytes) = 0;
    // Full chunks from the front; with false, a shorter remainder too.
    virtual QList<QByteArray> takeChunks(bool fullChunksOnly) = 0;
    // Everything pending as one block, or none.
    virtual std::optional<QByteArray> flush() = 0;
    virtual std::optional<QByteArray> takePending() = 0;
    // Drops the converter and what is pending; the next buffer starts afresh.
    virtual void reset() = 0;

    // Under the lock: convert, append, and take the full chunks.
    QList<QByteArray> encode(const RealtimeAudioBuffer &buffer)
    {
        std::lock_guard guard(lock());
        if (const auto bytes = convert(buffer))
            appendPending(*bytes);
        return takeChunks(true);
    }
};

} // namespace lirwen
