#pragma once

#include <QString>

namespace lirwen {

// One message of a chat-completion request.
struct OpenRouterMessage {
    enum class Role { System, User, Assistant };

    Role role = Role::User;
    QString content;

    // The wire value: "system", "user" or "assistant".
    static QString roleName(Role role)
    {
        switch (role) {
        case Role::System:
            return QStringLiteral("system");
        case Role::User:
            return QStringLiteral("user");
        case Role::Assistant:
            return QStringLiteral("assistant");
        }
        return QStringLiteral("user");
    }

    friend bool operator==(const OpenRouterMessage &, const OpenRouterMessage &) = default;
};

} // namespace lirwen
