#include "backend/InferenceKeyService.h"

#include "backend/InferenceKeyCache.h"
#include "backend/OpenRouterClientError.h"

namespace lirwen {

namespace {

APIClientError authenticationRequired()
{
    return APIClientError::httpError(401, QStringLiteral("Authentication required"));
}

} // namespace

InferenceKeyService::InferenceKeyService(
    InferenceKeyCache &cache, OpenRouterKeyAPI keyAPI, AccountSource account, AccessTokenSource accessToken)
    : m_cache(cache)
    , m_keyAPI(std::move(keyAPI))
    , m_account(std::move(account))
    , m_accessToken(std::move(accessToken))
{
}

QCoro::Task<QString> InferenceKeyService::complete(ChatCall chat, CancellationToken token) const
{
    const InferenceKeyService self = *this;
    const std::optional<QString> account = self.m_account();
    if (!account)
        throw authenticationRequired();
    std::optional<QString> key = co_await self.m_cache.cachedKey(*account);
    if (!key)
        key = co_await self.freshKey(*account, token);

    std::optional<OpenRouterClientError> rejected;
    try {
        co_return co_await chat(*key);
    } catch (const OpenRouterClientError &error) {
        if (error.kind() != OpenRouterClientError::Kind::HttpStatus || error.statusCode() != 401)
            throw;
        rejected = error;
    }

    // The key was refused: drop it, fetch one more and call again; that answer is final.
    const std::optional<QString> refreshAccount = self.m_account();
    if (!refreshAccount)
        throw *rejected;
    co_await self.m_cache.removeKey(*refreshAccount);
    const QString refreshed = co_await self.freshKey(*refreshAccount, token);
    co_return co_await chat(refreshed);
}

QCoro::Task<QString> InferenceKeyService::freshKey(QString account, CancellationToken token) const
{
    const InferenceKeyService self = *this;
    const std::optional<QString> accessToken = co_await self.m_accessToken();
    if (!accessToken)
        throw authenticationRequired();
    token.throwIfCancelled();
    const QString key = co_await self.m_keyAPI.fetchInferenceKey(*accessToken, token);
    co_await self.m_cache.store(key, account);
    co_return key;
}

} // namespace lirwen
