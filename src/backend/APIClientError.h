#pragma once

#include "platform/PlatformError.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace lirwen {

// The error of every backend client; what() is the text shown to the user.
class APIClientError : public std::exception {
public:
    enum class Kind { HttpError, DecodingError, NetworkError, InvalidURL, InvalidResponse };

    static APIClientError httpError(int statusCode, QString message);
    static APIClientError decodingError(QString description);
    // `cause` is the failed request's own error, for callers that tell offline apart.
    static APIClientError networkError(QString description, std::optional<PlatformError> cause = std::nullopt);
    static APIClientError invalidURL();
    static APIClientError invalidResponse();

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    // The payload text: the HTTP message, the decoding or network description.
    const QString &message() const { return m_message; }
    const std::optional<PlatformError> &cause() const { return m_cause; }
    QString errorDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    APIClientError(Kind kind, int statusCode, QString message, std::optional<PlatformError> cause);

    Kind m_kind;
    int m_statusCode = 0;
    QString m_message;
    std::optional<PlatformError> m_cause;
    QByteArray m_what;
};

} // namespace lirwen
