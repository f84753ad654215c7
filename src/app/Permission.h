#pragma once

#include "platform/RawValue.h"

#include <QList>

namespace lirwen {

// The two grants dictation needs, in this order.
enum class Permission { Microphone, Accessibility };

const QList<Permission> &allPermissions();

// "microphone" and "accessibility".
template <> struct RawValues<Permission> {
    static std::span<const RawValueEntry<Permission>> table();
};

} // namespace lirwen
