#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// What a failed chat-completion answer says about itself, for the caller's messages and
// reports. Every field is cut short (64 characters for the header, 80 for the others).
struct OpenRouterHTTPErrorInfo {
    std::optional<QString> retryAfter; // the "Retry-After" header, trimmed
    std::optional<QString> errorType; // "error" → "metadata" → "error_type"
    std::optional<QString> providerName; // "error" → "metadata" → "provider_name"
    std::optional<QString> providerCode; // "error" → "metadata" → "provider_code"

    friend bool operator==(const OpenRouterHTTPErrorInfo &, const OpenRouterHTTPErrorInfo &) = default;
};

} // namespace lirwen
