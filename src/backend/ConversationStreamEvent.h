#pragma once

#include "backend/AIModelMessage.h"
#include "backend/ToolApproval.h"

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// One event of the assistant's conversation stream.
struct ConversationStreamEvent {
    enum class Kind { MessageDelta, ToolApprovalRequested, ResponseMessages, ToolFailed, Error, MessageCompleted };
    Kind kind = Kind::MessageCompleted;
    QString text; // MessageDelta, ToolFailed, Error
    std::optional<ToolApproval> approval; // ToolApprovalRequested
    QList<AIModelMessage> messages; // ResponseMessages

    static ConversationStreamEvent messageDelta(QString text)
    {
        return { Kind::MessageDelta, std::move(text), {}, {} };
    }
    static ConversationStreamEvent toolApprovalRequested(ToolApproval a)
    {
        return { Kind::ToolApprovalRequested, {}, std::move(a), {} };
    }
    static ConversationStreamEvent responseMessages(QList<AIModelMessage> m)
    {
        return { Kind::ResponseMessages, {}, {}, std::move(m) };
    }
    static ConversationStreamEvent toolFailed(QString message)
    {
        return { Kind::ToolFailed, std::move(message), {}, {} };
    }
    static ConversationStreamEvent error(QString message) { return { Kind::Error, std::move(message), {}, {} }; }
    static ConversationStreamEvent messageCompleted() { return {}; }

    friend bool operator==(const ConversationStreamEvent &, const ConversationStreamEvent &) = default;
};

} // namespace lirwen
