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

    // The user's request as the model history carries it: the trimmed request (or the text
    // unchanged when it is blank), preceded by the trimmed selection when there is one.
    static AIModelMessage userMessage(const QString &text, const std::optional<QString> &selectedText);
    // The role "tool" answer to a tool approval.
    static AIModelMessage toolApprovalResponse(const QString &approvalId, bool approved, const QString &reason);

    static const QString selectionPreamble;
    static const QString requestHeader;

    friend bool operator==(const AIModelMessage &, const AIModelMessage &) = default;
};

} // namespace lirwen
