#pragma once

#include "assistant/TodoStatus.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace lirwen {

// One todo of the user's list.
struct TodoItem {
    QUuid id;
    QString title;
    TodoStatus status = TodoStatus::NotStarted;

    // Reads a stored record, also the older one with "isCompleted"; throws TodoStoreError
    // when "id" is no UUID or "title" no string.
    static TodoItem fromJson(const QJsonValue &json);
    // "id" (upper-case UUID text), "title" and "status"; never "isCompleted".
    QJsonObject toJson() const;

    friend bool operator==(const TodoItem &, const TodoItem &) = default;
};

} // namespace lirwen
