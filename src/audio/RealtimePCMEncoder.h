#pragma once

#include "backend/RealtimePCMEncoding.h"

#include <memory>

struct soxr;

namespace lirwen {

// The realtime stream encoder over libsoxr. Channels are averaged to mono; the resampler keeps
// its filter history from one buffer to the next and is never drained, so the stream has no
// gaps between buffers. Its high-quality setting (20-bit, under 30 ms of delay) exceeds the
// 16-bit output; the very-high one would hold back 70 ms, lost at the end of every dictation.
class RealtimePCMEncoder final : public RealtimePCMEncoding {
public:
    RealtimePCMEncoder();
    ~RealtimePCMEncoder() override;

    std::mutex &lock() override { return m_lock; }
    std::optional<QByteArray> convert(const RealtimeAudioBuffer &buffer) override;
    void appendPending(const QByteArray &bytes) override { m_pending.append(bytes); }
    QList<QByteArray> takeChunks(bool fullChunksOnly) override;
    std::optional<QByteArray> flush() override;
    std::optional<QByteArray> takePending() override;
    void reset() override;

    qsizetype pendingSize() const { return m_pending.size(); }
    // How many times a converter was built; a format change builds a new one.
    int convertersBuilt() const { return m_convertersBuilt; }

private:
    struct SoxrDeleter {
        void operator()(soxr *resampler) const;
    };
    bool ensureConverter(const RealtimeAudioBuffer &buffer);

    std::mutex m_lock;
    std::unique_ptr<soxr, SoxrDeleter> m_converter;
    std::optional<std::pair<quint32, double>> m_inputFormat; // channels, rate
    QByteArray m_pending;
    int m_convertersBuilt = 0;
};

} // namespace lirwen
