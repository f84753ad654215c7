#pragma once

#include "account/FeatureFlagProviding.h"
#include "backend/APIAccessTokenProviding.h"

#include <QUuid>
#include <optional>

namespace lirwen {

// What features outside the account subsystem ask of the signed-in account: its feature flags,
// whether a session (a guest one too) exists, the user's identifier and a valid access token.
// GUI thread.
class AccountSessionProviding : public FeatureFlagProviding, public APIAccessTokenProviding {
public:
    virtual bool hasSession() const = 0;
    virtual std::optional<QUuid> currentUserID() const = 0;
};

} // namespace lirwen
