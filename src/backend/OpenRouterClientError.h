#pragma once

#include "backend/OpenRouterHTTPErrorInfo.h"
#include "platform/ComponentError.h"

#include <optional>

namespace lirwen {

// A failed chat completion. The caller words its own messages; message() is a fixed text for
// logs and debugging only.
class OpenRouterClientError : public ComponentError {
public:
    enum class Kind {
        HttpStatus, // a status other than 200, not retried or out of retries
        InvalidResponse, // not an HTTP answer, or a 200 body that does not decode
        EmptyCompletion, // a 200 body whose first choice has no text
        TransferFailed, // the transfer itself failed; transferError() is the URL-loading error
    };

    static OpenRouterClientError httpStatus(int statusCode, OpenRouterHTTPErrorInfo info);
    static OpenRouterClientError invalidResponse();
    static OpenRouterClientError emptyCompletion();
    static OpenRouterClientError transferFailed(PlatformError error);

    Kind kind() const { return static_cast<Kind>(code()); }
    int statusCode() const { return m_statusCode; }
    const OpenRouterHTTPErrorInfo &info() const { return m_info; }
    const std::optional<PlatformError> &transferError() const { return m_transferError; }

    friend bool operator==(const OpenRouterClientError &a, const OpenRouterClientError &b);

private:
    explicit OpenRouterClientError(Kind kind);

    int m_statusCode = 0;
    OpenRouterHTTPErrorInfo m_info;
    std::optional<PlatformError> m_transferError;
};

} // namespace lirwen
