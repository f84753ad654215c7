#include "backend/ToolApproval.h"

namespace lirwen {

QString toString(ToolApprovalStatus status)
{
    switch (status) {
    case ToolApprovalStatus::Pending:
        return QStringLiteral("pending");
    case ToolApprovalStatus::Approved:
        return QStringLiteral("approved");
    case ToolApprovalStatus::Denied:
        return QStringLiteral("denied");
    }
    return QStringLiteral("pending");
}

std::optional<ToolApprovalStatus> toolApprovalStatusFromString(const QString &text)
{
    for (auto s : { ToolApprovalStatus::Pending, ToolApprovalStatus::Approved, ToolApprovalStatus::Denied })
        if (toString(s) == text)
            return s;
    return std::nullopt;
}

std::optional<ToolApproval> ToolApproval::fromJson(const JSONValue &json)
{
    auto text = [&](const char *key) -> std::optional<QString> {
        const auto v = json.member(QString::fromLatin1(key));
        if (!v || v->kind() != JSONValue::Kind::String)
            return std::nullopt;
        return v->toString();
    };
    const auto approvalId = text("approvalId");
    const auto toolCallId = text("toolCallId");
    const auto toolName = text("toolName");
    const auto input = text("inputJSONString");
    const auto statusText = text("status");
    if (!approvalId || !toolCallId || !toolName || !input || !statusText)
        return std::nullopt;
    const auto status = toolApprovalStatusFromString(*statusText);
    if (!status)
        return std::nullopt;
    return ToolApproval { *approvalId, *toolCallId, *toolName, *input, *status };
}

JSONValue ToolApproval::toJson() const
{
    return JSONValue::object({ { QStringLiteral("approvalId"), JSONValue::string(approvalId) },
        { QStringLiteral("toolCallId"), JSONValue::string(toolCallId) },
        { QStringLiteral("toolName"), JSONValue::string(toolName) },
        { QStringLiteral("inputJSONString"), JSONValue::string(inputJSONString) },
        { QStringLiteral("status"), JSONValue::string(toString(status)) } });
}

size_t qHash(const ToolApproval &approval, size_t seed)
{
    return qHashMulti(seed, approval.approvalId, approval.toolCallId, approval.toolName, approval.inputJSONString,
        int(approval.status));
}

} // namespace lirwen
