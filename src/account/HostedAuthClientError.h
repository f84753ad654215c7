#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// A failed call of HostedAuthClient. Readable as a platform error: network failures keep the
// URL-loading error as the underlying error, so offline checks see through the wrapper.
class HostedAuthClientError : public ComponentError {
public:
    enum class Kind {
        Network, // the service could not be reached; see underlying()
        Api, // the service refused the request; status() and errorCode() say why
        InvalidResponse, // the service answered with something we cannot read
        SessionMissing, // the call needs a session and there is none
        MissingCodeVerifier, // a code exchange without a sign-in started on this device
        SessionNotRemoved // signed out here, but the stored session is still in the Keychain
    };

    static inline const QString domain = QStringLiteral("lirwen.HostedAuthClientError");

    HostedAuthClientError(Kind kind, PlatformError underlying = {});
    // A refusal: the HTTP status, the service's error code ("invalid_grant") and its message,
    // which becomes the error's message (the fixed one when the service gave none).
    static HostedAuthClientError api(int status, QString errorCode, QString message);

    Kind kind() const { return static_cast<Kind>(code()); }
    int status() const { return m_status; }
    const QString &errorCode() const { return m_errorCode; }

private:
    HostedAuthClientError(Kind kind, PlatformError underlying, int status, QString errorCode, QString message);

    int m_status = 0;
    QString m_errorCode;
};

} // namespace lirwen
