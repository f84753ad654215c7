#include "account/HostedAuthClientError.h"

namespace lirwen {

HostedAuthClientError::HostedAuthClientError(Kind kind, PlatformError underlying)
    : m_kind(kind)
    , m_underlying(std::move(underlying))
    , m_serviceMessage(QString::fromLatin1(what()))
{
}

HostedAuthClientError HostedAuthClientError::api(int status, QString errorCode, QString message)
{
    HostedAuthClientError e(Kind::Api);
    e.m_status = status;
    e.m_errorCode = std::move(errorCode);
    if (!message.isEmpty())
        e.m_serviceMessage = std::move(message);
    return e;
}

const char *HostedAuthClientError::what() const noexcept
{
    switch (m_kind) {
    case Kind::Network:
        return "The authentication service could not be reached.";
    case Kind::Api:
        return "The authentication service refused the request.";
    case Kind::InvalidResponse:
        return "The authentication service sent a response that could not be read.";
    case Kind::SessionMissing:
        return "Auth session missing.";
    case Kind::MissingCodeVerifier:
        return "No sign-in was started on this device for this code.";
    }
    return "";
}

PlatformError HostedAuthClientError::platformError() const
{
    PlatformError e;
    e.domain = domain;
    e.code = qint64(m_kind);
    e.localizedDescription = m_serviceMessage;
    if (m_kind == Kind::Api) {
        e.userInfo.insert(QStringLiteral("status"), m_status);
        if (!m_errorCode.isEmpty())
            e.userInfo.insert(QStringLiteral("error_code"), m_errorCode);
    }
    if (!m_underlying.domain.isEmpty())
        e.underlying = std::make_shared<const PlatformError>(m_underlying);
    return e;
}

} // namespace lirwen
