#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace lirwen {

// Where backend clients get a fresh access token. Never throws: none means there is no
// usable session. Clients hold their provider without owning it (a QPointer or a plain
// pointer whose owner outlives them).
class APIAccessTokenProviding {
public:
    virtual ~APIAccessTokenProviding() = default;
    virtual QCoro::Task<std::optional<QString>> getValidAccessToken() = 0;
};

} // namespace lirwen
