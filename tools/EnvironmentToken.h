#pragma once

#include "backend/APIAccessTokenProviding.h"

#include <QtGlobal>

namespace lirwen {

// The bearer token of the command-line tools: PELKO_ACCESS_TOKEN, none when unset or empty.
class EnvironmentToken final : public APIAccessTokenProviding {
public:
    QCoro::Task<std::optional<QString>> getValidAccessToken() override
    {
        const QString token = qEnvironmentVariable("PELKO_ACCESS_TOKEN");
        co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    }
};

} // namespace lirwen
