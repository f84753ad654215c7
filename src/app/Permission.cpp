#include "app/Permission.h"

namespace lirwen {

namespace {
struct Row {
    Permission permission;
    const char *raw;
};
constexpr Row rows[] = { { Permission::Microphone, "microphone" }, { Permission::Accessibility, "accessibility" } };
} // namespace

const QList<Permission> &allPermissions()
{
    static const QList<Permission> all { Permission::Microphone, Permission::Accessibility };
    return all;
}

QString rawValue(Permission permission)
{
    for (const Row &row : rows)
        if (row.permission == permission)
            return QString::fromLatin1(row.raw);
    return {};
}

std::optional<Permission> permissionFromRawValue(const QString &raw)
{
    for (const Row &row : rows)
        if (raw == QLatin1String(row.raw))
            return row.permission;
    return std::nullopt;
}

} // namespace lirwen
