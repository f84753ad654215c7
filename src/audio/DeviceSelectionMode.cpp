#include "audio/DeviceSelectionMode.h"

namespace lirwen {

QString rawValue(DeviceSelectionMode mode)
{
    return mode == DeviceSelectionMode::Specific ? QStringLiteral("specific") : QStringLiteral("system_default");
}

std::optional<DeviceSelectionMode> deviceSelectionModeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("system_default"))
        return DeviceSelectionMode::SystemDefault;
    if (raw == QLatin1String("specific"))
        return DeviceSelectionMode::Specific;
    return std::nullopt;
}

} // namespace lirwen
