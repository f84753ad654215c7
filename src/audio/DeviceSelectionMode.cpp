#include "audio/DeviceSelectionMode.h"

namespace lirwen {

std::span<const RawValueEntry<DeviceSelectionMode>> RawValues<DeviceSelectionMode>::table()
{
    static constexpr RawValueEntry<DeviceSelectionMode> entries[] = {
        { DeviceSelectionMode::SystemDefault, "system_default" },
        { DeviceSelectionMode::Specific, "specific" },
    };
    return entries;
}

} // namespace lirwen
