#pragma once

#include "platform/MicrophoneAccess.h"

namespace lirwen::test {

// A microphone permission a test sets; a request while not determined answers `answer`.
class FakeMicrophoneAccess final : public MicrophoneAccess {
public:
    AudioAuthorizationStatus status = AudioAuthorizationStatus::Authorized;
    bool answer = true;
    int requests = 0;

    std::function<void()> handler;

    AudioAuthorizationStatus authorizationStatus() const override { return status; }
    void setStatusChangedHandler(std::function<void()> h) override { handler = std::move(h); }
    // The source reporting a change, as a sound server coming or going does.
    void change(AudioAuthorizationStatus to)
    {
        status = to;
        if (handler)
            handler();
    }
    QCoro::Task<bool> requestAccess() override
    {
        ++requests;
        if (status == AudioAuthorizationStatus::NotDetermined)
            status = answer ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
        co_return status == AudioAuthorizationStatus::Authorized;
    }
};

} // namespace lirwen::test
