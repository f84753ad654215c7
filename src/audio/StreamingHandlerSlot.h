#pragma once

#include "audio/AudioStreamingHandler.h"

#include <QMutex>
#include <memory>

namespace lirwen {

// A recorder's streaming handler, set on the GUI thread and called on the capture thread:
// guarded by a mutex, and called outside it so a slow handler never blocks a change.
class StreamingHandlerSlot {
public:
    void set(AudioStreamingHandler handler);
    // Hands the block on, three or more channels averaged to mono; nothing without a handler.
    void forward(const CaptureUnit::SampleBuffer &buffer);

private:
    QMutex m_mutex;
    std::shared_ptr<const AudioStreamingHandler> m_handler;
};

} // namespace lirwen
