#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class TodoStore;

// The todo status hint's model: the todo counts by status, following the store.
class SidebarPanelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AppState and passed in as a required property")
    Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY countsChanged)
    Q_PROPERTY(int notStartedCount READ notStartedCount NOTIFY countsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)
public:
    explicit SidebarPanelViewModel(TodoStore &todoStore, QObject *parent = nullptr);

    TodoStore &todoStore() const { return m_todoStore; }
    int inProgressCount() const;
    int notStartedCount() const;
    int completedCount() const;

signals:
    void countsChanged();

private:
    TodoStore &m_todoStore;
};

} // namespace lirwen
