#include "assistant/SidebarPanelViewModel.h"

#include "assistant/TodoStore.h"

namespace lirwen {

SidebarPanelViewModel::SidebarPanelViewModel(TodoStore &todoStore, QObject *parent)
    : QObject(parent)
    , m_todoStore(todoStore)
{
    connect(&m_todoStore, &TodoStore::todosChanged, this, &SidebarPanelViewModel::countsChanged);
}

int SidebarPanelViewModel::inProgressCount() const
{
    return int(m_todoStore.inProgressTodos().size());
}

int SidebarPanelViewModel::notStartedCount() const
{
    return int(m_todoStore.notStartedTodos().size());
}

int SidebarPanelViewModel::completedCount() const
{
    return int(m_todoStore.completedTodos().size());
}

} // namespace lirwen
