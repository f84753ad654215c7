#include "assistant/TodoStore.h"

#include "app/CrashReporting.h"
#include "assistant/TodoStoreError.h"
#include "platform/JSONReader.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lirwen {

namespace {

QList<TodoItem> decodeTodos(const QByteArray &data)
{
    JSONRecords<TodoItem> read = JSONReader::parseArray(data, &TodoItem::fromJson);
    if (read.fault && read.fault->kind == JSONArrayFault::Kind::NotJSON)
        throw TodoStoreError(TodoStoreError::Kind::NotJSON, read.fault->parserMessage);
    if (read.fault)
        throw TodoStoreError(TodoStoreError::Kind::NotAnArray, {});
    return std::move(read.records);
}

} // namespace

TodoStore::TodoStore(UserDefaults &defaults, bool shouldPersist, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_shouldPersist(shouldPersist)
{
}

void TodoStore::setTodos(const QList<TodoItem> &todos)
{
    const bool changed = todos != m_todos;
    m_todos = todos;
    saveTodos();
    if (changed)
        emit todosChanged();
}

void TodoStore::loadTodos()
{
    const std::optional<QByteArray> data = m_defaults.dataValue(defaultsKey);
    if (!data) {
        // A value of another type: kept, as the next change writes over it.
        if (m_defaults.contains(defaultsKey)) {
            Log::error("loadTodos()", QStringLiteral("Stored todos are not data"), LogCategory::system,
                { { QStringLiteral("key"), defaultsKey } });
            keepUnreadableDataAside();
        }
        return;
    }
    try {
        setTodos(decodeTodos(*data));
    } catch (const TodoStoreError &error) {
        CrashReporting::captureError(error.platformError());
        Log::error("loadTodos()", QStringLiteral("Failed to load todos"), LogCategory::system,
            { { QStringLiteral("error"), error.message() } });
        keepUnreadableDataAside();
    }
}

void TodoStore::keepUnreadableDataAside()
{
    const std::optional<QString> key = m_defaults.keepAside(defaultsKey);
    if (!key) {
        m_refusesSaves = true;
        Log::error("loadTodos()", QStringLiteral("Could not keep the unreadable todos aside; todos are not saved"),
            LogCategory::system, { { QStringLiteral("key"), defaultsKey } });
        return;
    }
    m_keptAsideKey = *key;
    Log::error("loadTodos()", QStringLiteral("Kept the unreadable todos aside"), LogCategory::system,
        { { QStringLiteral("key"), *key } });
}

void TodoStore::saveTodos()
{
    if (m_refusesSaves) {
        const TodoStoreError error(TodoStoreError::Kind::Unsaved, defaultsKey);
        Log::error("saveTodos()", QStringLiteral("Failed to save todos"), LogCategory::system,
            { { QStringLiteral("error"), error.message() } });
        return;
    }
    QJsonArray array;
    for (const TodoItem &todo : std::as_const(m_todos))
        array.append(todo.toJson());
    m_defaults.set(defaultsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void TodoStore::addTodos(const QStringList &titles)
{
    QList<TodoItem> added;
    for (const QString &title : titles) {
        const QString trimmed = title.trimmed();
        if (!trimmed.isEmpty())
            added.prepend(TodoItem { QUuid::createUuid(), trimmed, TodoStatus::NotStarted });
    }
    if (added.isEmpty())
        return;
    setTodos(added + m_todos);
}

QList<TodoItem> TodoStore::withStatus(TodoStatus status) const
{
    QList<TodoItem> matching;
    for (const TodoItem &todo : m_todos) {
        if (todo.status == status)
            matching.append(todo);
    }
    return matching;
}

} // namespace lirwen
