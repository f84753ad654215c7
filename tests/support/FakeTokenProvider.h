#pragma once

#include "backend/APIAccessTokenProviding.h"

#include <QObject>

namespace lirwen::test {

// A token source that answers a fixed token (or none) and counts the calls.
class FakeTokenProvider : public QObject, public APIAccessTokenProviding {
public:
    explicit FakeTokenProvider(std::optional<QString> answer = QStringLiteral("tok"))
        : token(std::move(answer))
    {
    }
    QCoro::Task<std::optional<QString>> getValidAccessToken() override
    {
        ++calls;
        co_return token;
    }
    std::optional<QString> token;
    int calls = 0;
};

} // namespace lirwen::test
