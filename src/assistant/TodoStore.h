#pragma once

#include "assistant/TodoItem.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace lirwen {

class UserDefaults;

// The user's todo list, newest additions first, kept under "pelkoTodoItems" in the user
// defaults as the data of a compact JSON array and written whole after every change.
//
// A stored list that cannot be read is copied aside (the key with StoredFile's suffix) before
// anything is saved; when no copy can be made, nothing is saved for the rest of the run, so the
// stored list is never written over.
class TodoStore : public QObject {
    Q_OBJECT
public:
    static inline const QString defaultsKey = QStringLiteral("pelkoTodoItems");

    // The operations do not consult `shouldPersist`; it is kept for the holders that ask.
    explicit TodoStore(UserDefaults &defaults, bool shouldPersist = true, QObject *parent = nullptr);

    bool shouldPersist() const { return m_shouldPersist; }
    const QList<TodoItem> &todos() const { return m_todos; }
    // Saves in every case; notifies only when the list differs.
    void setTodos(const QList<TodoItem> &todos);

    void loadTodos();
    void saveTodos();
    // Adds a not-started todo for every title that is not blank, the last title first.
    void addTodos(const QStringList &titles);

    QList<TodoItem> inProgressTodos() const { return withStatus(TodoStatus::InProgress); }
    QList<TodoItem> notStartedTodos() const { return withStatus(TodoStatus::NotStarted); }
    QList<TodoItem> completedTodos() const { return withStatus(TodoStatus::Completed); }

    // The user-defaults key the unreadable stored list was copied to, or empty.
    QString keptAsideKey() const { return m_keptAsideKey; }
    // The stored list could not be read nor kept aside: nothing is saved in this run.
    bool refusesSaves() const { return m_refusesSaves; }

signals:
    void todosChanged();

private:
    QList<TodoItem> withStatus(TodoStatus status) const;
    void keepUnreadableDataAside();

    UserDefaults &m_defaults;
    bool m_shouldPersist;
    QList<TodoItem> m_todos;
    QString m_keptAsideKey;
    bool m_refusesSaves = false;
};

} // namespace lirwen
