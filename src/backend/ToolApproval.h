#pragma once

#include "backend/JSONValue.h"
#include "platform/RawValue.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace lirwen {

enum class ToolApprovalStatus { Pending, Approved, Denied };

template <> struct RawValues<ToolApprovalStatus> {
    static std::span<const RawValueEntry<ToolApprovalStatus>> table();
};

// An action the assistant wants to run, waiting for the user's decision.
struct ToolApproval {
    QString approvalId;
    QString toolCallId;
    QString toolName;
    QString inputJSONString;
    ToolApprovalStatus status = ToolApprovalStatus::Pending;

    // All five keys are required; other keys are ignored.
    static std::optional<ToolApproval> fromJson(const JSONValue &json);
    JSONValue toJson() const;

    friend bool operator==(const ToolApproval &, const ToolApproval &) = default;
};

size_t qHash(const ToolApproval &approval, size_t seed = 0);

} // namespace lirwen
