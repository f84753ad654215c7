#include "backend/APIClientError.h"

namespace lirwen {

APIClientError::APIClientError(Kind kind, int statusCode, QString message, std::optional<PlatformError> cause)
    : m_kind(kind)
    , m_statusCode(statusCode)
    , m_message(std::move(message))
    , m_cause(std::move(cause))
{
    m_what = errorDescription().toUtf8();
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

QString APIClientError::errorDescription() const
{
    switch (m_kind) {
    case Kind::HttpError:
        return QStringLiteral("API error (") + QString::number(m_statusCode) + QStringLiteral("): ") + m_message;
    case Kind::DecodingError:
        return QStringLiteral("Failed to decode response: ") + m_message;
    case Kind::NetworkError:
        return m_message;
    case Kind::InvalidURL:
        return QStringLiteral("Invalid API URL");
    case Kind::InvalidResponse:
        return QStringLiteral("Invalid response from server");
    }
    return {};
}

} // namespace lirwen
