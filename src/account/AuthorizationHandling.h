#pragma once

#include <QCoroTask>

namespace lirwen {

// What the authentication events hand on when a session is established or ends: the
// authorization manager switches the per-user parts of the application behind it.
class AuthorizationHandling {
public:
    virtual ~AuthorizationHandling() = default;
    // Awaited: the next announcement waits until the history has switched.
    virtual QCoro::Task<void> handleUserAuthenticated() = 0;
    virtual void handleUserSignedOut() = 0;
};

} // namespace lirwen
