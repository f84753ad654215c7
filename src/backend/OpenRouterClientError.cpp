#include "backend/OpenRouterClientError.h"

namespace lirwen {

namespace {

const char *messageOf(OpenRouterClientError::Kind kind)
{
    using Kind = OpenRouterClientError::Kind;
    switch (kind) {
    case Kind::HttpStatus:
        return "The chat-completion service answered with an error status";
    case Kind::InvalidResponse:
        return "The chat-completion service gave an invalid response";
    case Kind::EmptyCompletion:
        return "The chat-completion service gave an empty completion";
    case Kind::TransferFailed:
        return "The chat-completion request failed";
    }
    return "The chat-completion request failed";
}

} // namespace

OpenRouterClientError::OpenRouterClientError(Kind kind)
    : ComponentError(
        QStringLiteral("lirwen.OpenRouterClientError"), static_cast<int>(kind), QString::fromUtf8(messageOf(kind)))
{
}

OpenRouterClientError OpenRouterClientError::httpStatus(int statusCode, OpenRouterHTTPErrorInfo info)
{
    OpenRouterClientError e(Kind::HttpStatus);
    e.m_statusCode = statusCode;
    e.m_info = std::move(info);
    return e;
}

OpenRouterClientError OpenRouterClientError::invalidResponse()
{
    return OpenRouterClientError(Kind::InvalidResponse);
}

OpenRouterClientError OpenRouterClientError::emptyCompletion()
{
    return OpenRouterClientError(Kind::EmptyCompletion);
}

OpenRouterClientError OpenRouterClientError::transferFailed(PlatformError error)
{
    OpenRouterClientError e(Kind::TransferFailed);
    e.setUnderlying(error);
    e.m_transferError = std::move(error);
    return e;
}

bool operator==(const OpenRouterClientError &a, const OpenRouterClientError &b)
{
    if (a.kind() != b.kind() || a.m_statusCode != b.m_statusCode || !(a.m_info == b.m_info))
        return false;
    if (a.m_transferError.has_value() != b.m_transferError.has_value())
        return false;
    return !a.m_transferError
        || (a.m_transferError->domain == b.m_transferError->domain
            && a.m_transferError->code == b.m_transferError->code);
}

} // namespace lirwen
