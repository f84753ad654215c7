#pragma once

#include <QString>
#include <optional>

namespace lirwen {

enum class DeviceSelectionMode { SystemDefault, Specific };

// The stored raw values "system_default" and "specific"; any other text is no mode.
QString rawValue(DeviceSelectionMode mode);
std::optional<DeviceSelectionMode> deviceSelectionModeFromRaw(const QString &raw);

} // namespace lirwen
