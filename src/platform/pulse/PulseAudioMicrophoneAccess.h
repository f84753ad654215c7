#pragma once

#include "platform/MicrophoneAccess.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace lirwen {

class PulseAudioConnection;

// The sound server's answer to this program as a client, over a libpulse context of its own
// on the process's one libpulse main loop: authorized while connected, denied when the server refused the
// connection, not determined while there is no server. A missing or vanished server is tried
// again every `retryInterval`, so one that starts later (at login) or restarts is followed.
// It never opens a capture stream; the status is read without waiting.
class PulseAudioMicrophoneAccess final : public MicrophoneAccess {
public:
    struct Options {
        QString server; // empty: the default server of the environment
        std::chrono::milliseconds retryInterval { 1000 };
        std::chrono::milliseconds firstAnswerBound { 500 };
    };

    PulseAudioMicrophoneAccess();
    explicit PulseAudioMicrophoneAccess(Options options);
    ~PulseAudioMicrophoneAccess() override;
    PulseAudioMicrophoneAccess(const PulseAudioMicrophoneAccess &) = delete;
    PulseAudioMicrophoneAccess &operator=(const PulseAudioMicrophoneAccess &) = delete;

    AudioAuthorizationStatus authorizationStatus() const override;
    // Nothing to ask on this desktop: true unless the server refused this program.
    QCoro::Task<bool> requestAccess() override;
    void setStatusChangedHandler(std::function<void()> handler) override;

private:
    void setStatus(AudioAuthorizationStatus status); // on libpulse's thread, with its lock held

    std::atomic<AudioAuthorizationStatus> m_status { AudioAuthorizationStatus::NotDetermined };
    std::mutex m_handlerLock;
    std::function<void()> m_handler;
    std::unique_ptr<PulseAudioConnection> m_connection; // last: it goes first, and its handlers with it
};

} // namespace lirwen
