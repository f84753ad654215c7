#pragma once

#include "platform/MicrophoneAccess.h"

namespace lirwen::test {

// A microphone permission a test sets; a request while not determined answers `answer`.
class FakeMicrophoneAccess final : public MicrophoneAccess {
public:
    AudioAuthorizationStatus status = AudioAuthorizationStatus::Authorized;
    bool answer = true;
    int requests = 0;

    AudioAuthorizationStatus authorizationStatus() const override { return status; }
    QCoro::Task<bool> requestAccess() override
    {
        ++requests;
        if (status == AudioAuthorizationStatus::NotDetermined)
            status = answer ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
        co_return status == AudioAuthorizationStatus::Authorized;
    }
};

} // namespace lirwen::test
