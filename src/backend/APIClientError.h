#pragma once

#include "platform/ComponentError.h"

#include <QString>
#include <optional>

namespace lirwen {

// The error of every backend client; message() is the text shown to the user.
class APIClientError : public ComponentError {
public:
    enum class Kind { HttpError, DecodingError, NetworkError, InvalidURL, InvalidResponse };

    static APIClientError httpError(int statusCode, QString message);
    static APIClientError decodingError(QString description);
    // `cause` is the failed request's own error, for callers that tell offline apart.
    static APIClientError networkError(QString description, std::optional<PlatformError> cause = std::nullopt);
    static APIClientError invalidURL();
    static APIClientError invalidResponse();

    Kind kind() const { return static_cast<Kind>(code()); }
    int statusCode() const { return m_statusCode; }
    // The payload text: the HTTP message, the decoding or network description.
    const QString &detail() const { return m_detail; }
    const std::optional<PlatformError> &cause() const { return m_cause; }

private:
    APIClientError(Kind kind, int statusCode, QString detail, std::optional<PlatformError> cause);

    int m_statusCode = 0;
    QString m_detail;
    std::optional<PlatformError> m_cause;
};

} // namespace lirwen
