#include "backend/APIClientError.h"

namespace lirwen {

namespace {

QString messageOf(APIClientError::Kind kind, int statusCode, const QString &detail)
{
    using Kind = APIClientError::Kind;
    switch (kind) {
    case Kind::HttpError:
        return QStringLiteral("API error (") + QString::number(statusCode) + QStringLiteral("): ") + detail;
    case Kind::DecodingError:
        return QStringLiteral("Failed to decode response: ") + detail;
    case Kind::NetworkError:
        return detail;
    case Kind::InvalidURL:
        return QStringLiteral("Invalid API URL");
    case Kind::InvalidResponse:
        return QStringLiteral("Invalid response from server");
    }
    return {};
}

} // namespace

APIClientError::APIClientError(Kind kind, int statusCode, QString detail, std::optional<PlatformError> cause)
    : ComponentError(
        QStringLiteral("lirwen.APIClientError"), static_cast<int>(kind), messageOf(kind, statusCode, detail))
    , m_statusCode(statusCode)
    , m_detail(std::move(detail))
    , m_cause(std::move(cause))
{
    if (m_cause)
        setUnderlying(*m_cause);
}

APIClientError APIClientError::httpError(int statusCode, QString message)
{
    return { Kind::HttpError, statusCode, std::move(message), std::nullopt };
}

APIClientError APIClientError::decodingError(QString description)
{
    return { Kind::DecodingError, 0, std::move(description), std::nullopt };
}

APIClientError APIClientError::networkError(QString description, std::optional<PlatformError> cause)
{
    return { Kind::NetworkError, 0, std::move(description), std::move(cause) };
}

APIClientError APIClientError::invalidURL()
{
    return { Kind::InvalidURL, 0, {}, std::nullopt };
}

APIClientError APIClientError::invalidResponse()
{
    return { Kind::InvalidResponse, 0, {}, std::nullopt };
}

} // namespace lirwen
