#include "assistant/TodoItem.h"

#include "assistant/TodoStoreError.h"
#include "platform/UuidText.h"

namespace lirwen {

TodoItem TodoItem::fromJson(const QJsonValue &json)
{
    const QJsonObject record = json.toObject();
    const QJsonValue id = record.value(QLatin1String("id"));
    const std::optional<QUuid> uuid = id.isString() ? UuidText::parse(id.toString()) : std::nullopt;
    if (!uuid)
        throw TodoStoreError(TodoStoreError::Kind::BadRecord, QStringLiteral("\"id\" is not a UUID"));
    const QJsonValue title = record.value(QLatin1String("title"));
    if (!title.isString())
        throw TodoStoreError(TodoStoreError::Kind::BadRecord, QStringLiteral("\"title\" is not a string"));

    TodoItem item { *uuid, title.toString(), TodoStatus::NotStarted };
    const QJsonValue status = record.value(QLatin1String("status"));
    const QJsonValue isCompleted = record.value(QLatin1String("isCompleted"));
    if (const auto known = status.isString() ? fromRawValue<TodoStatus>(status.toString()) : std::nullopt)
        item.status = *known;
    else if (isCompleted.isBool())
        item.status = isCompleted.toBool() ? TodoStatus::Completed : TodoStatus::NotStarted;
    return item;
}

QJsonObject TodoItem::toJson() const
{
    return { { QStringLiteral("id"), UuidText::of(id) }, { QStringLiteral("title"), title },
        { QStringLiteral("status"), rawValue(status) } };
}

} // namespace lirwen
