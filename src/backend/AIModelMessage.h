#pragma once

#include "backend/JSONValue.h"

#include <QString>
#include <optional>

namespace lirwen {

// One message of the model history, as the conversation stream sends and returns it.
struct AIModelMessage {
    QString role;
    JSONValue content;

    // Both "role" (a string) and "content" are required; other keys are ignored.
    static std::optional<AIModelMessage> fromJson(const JSONValue &json);
    JSONValue toJson() const;

    friend bool operator==(const AIModelMessage &, const AIModelMessage &) = default;
};

} // namespace lirwen
