#pragma once

#include "history/AppDisplayNameProvider.h"
#include "platform/DesktopApplications.h"

namespace lirwen {

// Application names for the history from the installed desktop files.
class DesktopAppDisplayNameProvider final : public AppDisplayNameProvider {
public:
    explicit DesktopAppDisplayNameProvider(const DesktopApplications &applications)
        : m_applications(applications)
    {
    }
    std::optional<QString> appDisplayName(const QString &bundleIdentifier) const override
    {
        return m_applications.appDisplayName(bundleIdentifier);
    }

private:
    const DesktopApplications &m_applications;
};

} // namespace lirwen
