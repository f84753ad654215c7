#include "backend/APIConfiguration.h"

#include "app/AppInfo.h"

#include <QtGlobal>

namespace lirwen {

std::optional<QString> APIConfiguration::configuredBaseURLString(
    const std::optional<QString> &override, const AppInfo &info)
{
    if (override && !override->isEmpty())
        return override;
    return info.apiBaseURLString();
}

QString APIConfiguration::resolveBaseURLString(const std::optional<QString> &override, const AppInfo &info)
{
    const auto base = configuredBaseURLString(override, info);
    if (!base)
        qFatal("%s", notConfiguredMessage);
    return *base;
}

QString APIConfiguration::resolveBaseURLString(const std::optional<QString> &override)
{
    return resolveBaseURLString(override, AppInfo::main());
}

} // namespace lirwen
