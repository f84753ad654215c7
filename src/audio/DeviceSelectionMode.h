#pragma once

#include "platform/RawValue.h"

namespace lirwen {

enum class DeviceSelectionMode { SystemDefault, Specific };

template <> struct RawValues<DeviceSelectionMode> {
    static std::span<const RawValueEntry<DeviceSelectionMode>> table();
};

} // namespace lirwen
