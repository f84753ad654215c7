#include "backend/ToolApproval.h"

namespace lirwen {

std::span<const RawValueEntry<ToolApprovalStatus>> RawValues<ToolApprovalStatus>::table()
{
    static constexpr RawValueEntry<ToolApprovalStatus> entries[] = {
        { ToolApprovalStatus::Pending, "pending" },
        { ToolApprovalStatus::Approved, "approved" },
        { ToolApprovalStatus::Denied, "denied" },
    };
    return entries;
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
    const auto status = fromRawValue<ToolApprovalStatus>(*statusText);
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
        { QStringLiteral("status"), JSONValue::string(rawValue(status)) } });
}

size_t qHash(const ToolApproval &approval, size_t seed)
{
    return qHashMulti(seed, approval.approvalId, approval.toolCallId, approval.toolName, approval.inputJSONString,
        int(approval.status));
}

} // namespace lirwen
