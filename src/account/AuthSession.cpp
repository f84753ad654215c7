#include "account/AuthSession.h"

namespace lirwen {

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &json, const QDateTime &now)
{
    AuthSession session;
    session.accessToken = json.value(QStringLiteral("access_token")).toString();
    session.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
        return std::nullopt;
    session.tokenType = json.value(QStringLiteral("token_type")).toString(QStringLiteral("bearer"));
    const QJsonValue expiresAt = json.value(QStringLiteral("expires_at"));
    const QJsonValue expiresIn = json.value(QStringLiteral("expires_in"));
    if (expiresAt.isDouble())
        session.expiresAt = expiresAt.toDouble();
    else if (expiresIn.isDouble())
        session.expiresAt = double(now.toSecsSinceEpoch()) + expiresIn.toDouble();
    else
        return std::nullopt;
    const auto user = AuthUser::fromJson(json.value(QStringLiteral("user")).toObject());
    if (!user)
        return std::nullopt;
    session.user = *user;
    return session;
}

QJsonObject AuthSession::toJson() const
{
    return {
        { QStringLiteral("access_token"), accessToken },
        { QStringLiteral("refresh_token"), refreshToken },
        { QStringLiteral("token_type"), tokenType },
        { QStringLiteral("expires_at"), expiresAt },
        { QStringLiteral("user"), user.toJson() },
    };
}

} // namespace lirwen
