#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// The display name of an installed application, by its identifier; none when no installed
// application has it. Called from the history store's thread, so it must be thread-safe.
class AppDisplayNameProvider {
public:
    virtual ~AppDisplayNameProvider() = default;
    virtual std::optional<QString> appDisplayName(const QString &bundleIdentifier) const = 0;
};

} // namespace lirwen
