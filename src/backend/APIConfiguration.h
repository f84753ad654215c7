#pragma once

#include <QString>
#include <optional>

namespace lirwen {

class AppInfo;

// Where the backend base URL comes from.
class APIConfiguration {
public:
    APIConfiguration() = delete;

    static inline const char *notConfiguredMessage
        = "API base URL not configured. Set API_BASE_URL or APIBaseURL in Info.plist.";

    // A non-empty override, else "API_BASE_URL", else the bundle's "APIBaseURL"; the text is
    // taken unchanged. Stops the program when none of them gives one.
    static QString resolveBaseURLString(const std::optional<QString> &override = std::nullopt);
    static QString resolveBaseURLString(const std::optional<QString> &override, const AppInfo &info);
    // The same without the stop: none when nothing is configured.
    static std::optional<QString> configuredBaseURLString(const std::optional<QString> &override, const AppInfo &info);
};

} // namespace lirwen
