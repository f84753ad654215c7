#pragma once

#include "account/AuthUser.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <optional>

namespace lirwen {

// A signed-in session of the hosted authentication service. The tokens are secrets: they
// go to the service and to the Keychain, never to a log, a report or an event.
struct AuthSession {
    QString accessToken;
    QString refreshToken; // used only by HostedAuthClient
    QString tokenType = QStringLiteral("bearer");
    double expiresAt = 0; // seconds since 1970
    AuthUser user;

    // Seconds until the access token expires, negative once it has. An expiry that is not a
    // finite number counts as long past, never as valid for ever.
    double timeLeft(const QDateTime &now) const
    {
        const double nowSeconds = double(now.toMSecsSinceEpoch()) / 1000.0;
        return std::isfinite(expiresAt) ? expiresAt - nowSeconds : -nowSeconds;
    }

    // The service's token response (or our stored form, which is the same). A response that
    // gives only "expires_in" expires that many seconds after `now`.
    static std::optional<AuthSession> fromJson(const QJsonObject &json, const QDateTime &now);
    QJsonObject toJson() const;

    friend bool operator==(const AuthSession &, const AuthSession &) = default;
};

} // namespace lirwen
