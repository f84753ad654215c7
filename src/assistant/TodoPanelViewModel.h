#pragma once

#include <QObject>

namespace lirwen {

class TodoStore;

// The todo panel's model as the application state holds it; no view shows it yet.
class TodoPanelViewModel : public QObject {
    Q_OBJECT
public:
    explicit TodoPanelViewModel(TodoStore &todoStore, QObject *parent = nullptr)
        : QObject(parent)
        , m_todoStore(todoStore)
    {
    }

    TodoStore &todoStore() const { return m_todoStore; }
    int focusRequest() const { return m_focusRequest; }

private:
    TodoStore &m_todoStore;
    int m_focusRequest = 0;
};

} // namespace lirwen
