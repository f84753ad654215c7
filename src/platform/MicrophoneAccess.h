#pragma once

#include <QCoroTask>
#include <functional>

namespace lirwen {

enum class AudioAuthorizationStatus { Authorized, NotDetermined, Denied, Restricted };

// Whether the program may record from a microphone. The desktop has no permission prompt:
// access is granted while the sound server accepts this program as a client. No device, a
// busy device or a failed capture is not a denial; the recorder reports those itself.
class MicrophoneAccess {
public:
    virtual ~MicrophoneAccess() = default;
    // Cheap: never opens a device or waits on the sound server.
    virtual AudioAuthorizationStatus authorizationStatus() const = 0;
    // Asks when the status is not determined; returns whether access was granted.
    virtual QCoro::Task<bool> requestAccess() = 0;
    // Called, on any thread, each time the status may have changed (the server came, went,
    // refused us); none by default, for a status that never changes.
    virtual void setStatusChangedHandler(std::function<void()>) { }
};

} // namespace lirwen
