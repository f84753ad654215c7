#pragma once

#include "platform/CaptureUnit.h"
#include "platform/SerialQueue.h"

#include <QMutex>
#include <memory>
#include <optional>

namespace lirwen {

// Captures one input device with Qt Multimedia (QAudioSource on the sound server's source
// named by the device's uid) on its own thread "lirwen.CoreAudioRecorder", as 32-bit float at
// the device's own rate with at most its first two channels, in blocks of at most 4096 frames.
// start, stop and switchDevice block until the capture thread has done them.
class QtCaptureUnit final : public CaptureUnit {
public:
    static constexpr quint32 maxRenderFrames = 4096;

    QtCaptureUnit();
    ~QtCaptureUnit() override;

    void start(const AudioInputDevice &device) override;
    void stop() override;
    void switchDevice(const AudioInputDevice &device) override;

private:
    struct Session;

    // On the capture thread: opens the device and starts capturing; throws CaptureUnitError.
    std::unique_ptr<Session> open(const AudioInputDevice &device);
    void closeSession();
    void deliver(Session &session);
    bool isRecording() const;

    SerialQueue m_queue;
    mutable QMutex m_stateLock; // guards the two fields below
    bool m_isRecording = false;
    std::optional<AudioInputDevice> m_currentDevice;
    std::unique_ptr<Session> m_session; // capture thread only
};

} // namespace lirwen
