#pragma once

#include "platform/JSONReader.h"

namespace lirwen {

// The answer of "/openrouter/keys": one required "key" string; other members are ignored.
struct OpenRouterInferenceKey {
    QString key;

    static OpenRouterInferenceKey fromJSON(const QJsonValue &json)
    {
        return { JSONReader(json).string(QStringLiteral("key")) };
    }
};

} // namespace lirwen
