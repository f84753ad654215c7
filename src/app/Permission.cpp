#include "app/Permission.h"

namespace lirwen {

const QList<Permission> &allPermissions()
{
    static const QList<Permission> all { Permission::Microphone, Permission::Accessibility };
    return all;
}

std::span<const RawValueEntry<Permission>> RawValues<Permission>::table()
{
    static constexpr RawValueEntry<Permission> entries[] = {
        { Permission::Microphone, "microphone" },
        { Permission::Accessibility, "accessibility" },
    };
    return entries;
}

} // namespace lirwen
