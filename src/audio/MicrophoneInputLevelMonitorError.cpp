#include "audio/MicrophoneInputLevelMonitorError.h"

namespace lirwen {

MicrophoneInputLevelMonitorError::MicrophoneInputLevelMonitorError(Kind kind, QString message)
    : ComponentError(QStringLiteral("MicrophoneInputLevelMonitor"), static_cast<int>(kind), std::move(message))
{
}

MicrophoneInputLevelMonitorError MicrophoneInputLevelMonitorError::noInputDevice()
{
    return { Kind::NoInputDevice, QStringLiteral("No input device selected.") };
}

MicrophoneInputLevelMonitorError MicrophoneInputLevelMonitorError::releasedDuringConfiguration()
{
    return { Kind::ReleasedDuringConfiguration, QStringLiteral("Monitor was released during configuration.") };
}

} // namespace lirwen
