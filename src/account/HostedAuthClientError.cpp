#include "account/HostedAuthClientError.h"

namespace lirwen {

namespace {

QString fixedMessage(HostedAuthClientError::Kind kind)
{
    using Kind = HostedAuthClientError::Kind;
    switch (kind) {
    case Kind::Network:
        return QStringLiteral("The authentication service could not be reached.");
    case Kind::Api:
        return QStringLiteral("The authentication service refused the request.");
    case Kind::InvalidResponse:
        return QStringLiteral("The authentication service sent a response that could not be read.");
    case Kind::SessionMissing:
        return QStringLiteral("Auth session missing.");
    case Kind::MissingCodeVerifier:
        return QStringLiteral("No sign-in was started on this device for this code.");
    case Kind::SessionNotRemoved:
        return QStringLiteral("The stored session could not be removed from the Keychain.");
    }
    return {};
}

} // namespace

HostedAuthClientError::HostedAuthClientError(Kind kind, PlatformError underlying)
    : HostedAuthClientError(kind, std::move(underlying), 0, {}, {})
{
}

HostedAuthClientError::HostedAuthClientError(
    Kind kind, PlatformError underlying, int status, QString errorCode, QString message)
    : ComponentError(domain, static_cast<int>(kind), message.isEmpty() ? fixedMessage(kind) : message)
    , m_status(status)
    , m_errorCode(std::move(errorCode))
{
    if (kind == Kind::Api) {
        addUserInfo(QStringLiteral("status"), m_status);
        if (!m_errorCode.isEmpty())
            addUserInfo(QStringLiteral("error_code"), m_errorCode);
    }
    if (!underlying.domain.isEmpty())
        setUnderlying(std::move(underlying));
}

HostedAuthClientError HostedAuthClientError::api(int status, QString errorCode, QString message)
{
    return { Kind::Api, {}, status, std::move(errorCode), std::move(message) };
}

} // namespace lirwen
