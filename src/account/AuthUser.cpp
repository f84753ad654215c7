#include "account/AuthUser.h"

namespace lirwen {

std::optional<AuthUser> AuthUser::fromJson(const QJsonObject &json)
{
    const QUuid id = QUuid::fromString(json.value(QStringLiteral("id")).toString());
    if (id.isNull())
        return std::nullopt;
    AuthUser user;
    user.id = id;
    const QJsonValue email = json.value(QStringLiteral("email"));
    // The service sends an empty address for users without one, such as guests.
    if (email.isString() && !email.toString().isEmpty())
        user.email = email.toString();
    user.isAnonymous = json.value(QStringLiteral("is_anonymous")).toBool(false);
    user.userMetadata = json.value(QStringLiteral("user_metadata")).toObject();
    user.appMetadata = json.value(QStringLiteral("app_metadata")).toObject();
    const QDateTime createdAt
        = QDateTime::fromString(json.value(QStringLiteral("created_at")).toString(), Qt::ISODateWithMs);
    if (createdAt.isValid())
        user.createdAt = createdAt;
    return user;
}

QJsonObject AuthUser::toJson() const
{
    QJsonObject json {
        { QStringLiteral("id"), id.toString(QUuid::WithoutBraces) },
        { QStringLiteral("is_anonymous"), isAnonymous },
        { QStringLiteral("user_metadata"), userMetadata },
        { QStringLiteral("app_metadata"), appMetadata },
    };
    if (email)
        json.insert(QStringLiteral("email"), *email);
    if (createdAt)
        json.insert(QStringLiteral("created_at"), createdAt->toUTC().toString(Qt::ISODateWithMs));
    return json;
}

} // namespace lirwen
