#include "backend/AIModelMessage.h"

namespace lirwen {

std::optional<AIModelMessage> AIModelMessage::fromJson(const JSONValue &json)
{
    const auto role = json.member(QStringLiteral("role"));
    const auto content = json.member(QStringLiteral("content"));
    if (!role || role->kind() != JSONValue::Kind::String || !content)
        return std::nullopt;
    return AIModelMessage { role->toString(), *content };
}

JSONValue AIModelMessage::toJson() const
{
    return JSONValue::object(
        { { QStringLiteral("role"), JSONValue::string(role) }, { QStringLiteral("content"), content } });
}

const QString AIModelMessage::selectionPreamble = QStringLiteral(
    "The user's macOS frontmost-app selection is below. Prefer addresses, names, threads, dates, and other details "
    "from it when they say things like \"this\", \"that\", \"him\", \"her\", \"them\", or imply the visible "
    "content without naming it explicitly.\n\nSELECTED TEXT:\n");
const QString AIModelMessage::requestHeader = QStringLiteral("\n\nUSER MESSAGE (spoken or typed instruction):\n");

AIModelMessage AIModelMessage::userMessage(const QString &text, const std::optional<QString> &selectedText)
{
    const QString trimmed = text.trimmed();
    const QString request = trimmed.isEmpty() ? text : trimmed;
    const QString selection = selectedText.value_or(QString()).trimmed();
    const QString content = selection.isEmpty() ? request : selectionPreamble + selection + requestHeader + request;
    return AIModelMessage { QStringLiteral("user"), JSONValue::string(content) };
}

AIModelMessage AIModelMessage::toolApprovalResponse(const QString &approvalId, bool approved, const QString &reason)
{
    const JSONValue part = JSONValue::object({
        { QStringLiteral("type"), JSONValue::string(QStringLiteral("tool-approval-response")) },
        { QStringLiteral("approvalId"), JSONValue::string(approvalId) },
        { QStringLiteral("approved"), JSONValue::boolean(approved) },
        { QStringLiteral("reason"), JSONValue::string(reason) },
    });
    return AIModelMessage { QStringLiteral("tool"), JSONValue::array({ part }) };
}

} // namespace lirwen
