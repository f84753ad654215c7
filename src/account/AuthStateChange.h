#pragma once

#include "account/AuthSession.h"

#include <optional>

namespace lirwen {

enum class AuthChangeEvent {
    InitialSession,
    PasswordRecovery,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    UserDeleted,
    MfaChallengeVerified,
};

// One announcement of HostedAuthClient's state-change stream.
struct AuthStateChange {
    AuthChangeEvent event = AuthChangeEvent::InitialSession;
    std::optional<AuthSession> session;

    friend bool operator==(const AuthStateChange &, const AuthStateChange &) = default;
};

} // namespace lirwen
