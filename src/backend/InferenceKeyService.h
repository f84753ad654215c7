#pragma once

#include "backend/OpenRouterKeyAPI.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace lirwen {

class InferenceKeyCache;

// Runs one chat call with the user's inference key: the cached key, else a fetched one, and
// after a 401 of the chat service one refresh and one more call. Nothing is retried beyond that.
class InferenceKeyService {
public:
    // The signed-in user's identifier (canonical upper-case UUID text), none when signed out.
    using AccountSource = std::function<std::optional<QString>()>;
    // The user's current access token, none without a session.
    using AccessTokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
    // The chat call with a key; a rejected key throws OpenRouterClientError httpStatus 401.
    using ChatCall = std::function<QCoro::Task<QString>(QString key)>;

    InferenceKeyService(
        InferenceKeyCache &cache, OpenRouterKeyAPI keyAPI, AccountSource account, AccessTokenSource accessToken);

    // Throws APIClientError httpError 401 "Authentication required" without a user or a token,
    // the key endpoint's errors, and the chat call's own errors. The cache and the callables
    // outlive the call.
    QCoro::Task<QString> complete(ChatCall chat, CancellationToken token = {}) const;

private:
    QCoro::Task<QString> freshKey(QString account, CancellationToken token) const;

    InferenceKeyCache &m_cache;
    OpenRouterKeyAPI m_keyAPI;
    AccountSource m_account;
    AccessTokenSource m_accessToken;
};

} // namespace lirwen
