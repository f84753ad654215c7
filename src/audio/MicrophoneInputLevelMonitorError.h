#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

// Why the level monitor could not start its capture (never shown: the meter stays at 0).
class MicrophoneInputLevelMonitorError : public ComponentError {
public:
    enum class Kind {
        NoInputDevice = -4,
        ReleasedDuringConfiguration = -5,
    };

    static MicrophoneInputLevelMonitorError noInputDevice();
    static MicrophoneInputLevelMonitorError releasedDuringConfiguration();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    MicrophoneInputLevelMonitorError(Kind kind, QString message);
};

} // namespace lirwen
