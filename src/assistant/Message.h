#pragma once

#include "backend/ToolApproval.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace lirwen {

enum class Role { User, Assistant };

// One entry of the transcript the conversation panel shows.
struct Message {
    QUuid id = QUuid::createUuid();
    QString content;
    Role role = Role::User;
    std::optional<QString> contextText; // the trimmed selection of a user request
    QDateTime createdAt;
    std::optional<ToolApproval> toolApproval;

    friend bool operator==(const Message &, const Message &) = default;
};

} // namespace lirwen
