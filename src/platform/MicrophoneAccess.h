#pragma once

#include <QCoroTask>

namespace lirwen {

enum class AudioAuthorizationStatus { Authorized, NotDetermined, Denied, Restricted };

// Whether the program may record from a microphone. The desktop has no permission prompt:
// access is granted when an input device can be opened.
class MicrophoneAccess {
public:
    virtual ~MicrophoneAccess() = default;
    virtual AudioAuthorizationStatus authorizationStatus() const = 0;
    // Asks when the status is not determined; returns whether access was granted.
    virtual QCoro::Task<bool> requestAccess() = 0;
};

} // namespace lirwen
