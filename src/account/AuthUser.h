#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace lirwen {

// A user record of the hosted authentication service: an account or an anonymous guest.
struct AuthUser {
    QUuid id;
    std::optional<QString> email;
    bool isAnonymous = false;
    QJsonObject userMetadata; // written through HostedAuthClient::updateUser
    QJsonObject appMetadata; // set by the service; "provider" names the sign-in method
    std::optional<QDateTime> createdAt; // "created_at"; none when missing or unreadable

    // The service's JSON form; none when the identifier is missing or not a UUID.
    static std::optional<AuthUser> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    friend bool operator==(const AuthUser &, const AuthUser &) = default;
};

} // namespace lirwen
