#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace lirwen {

class TodoPanelViewModel;

// The todo panel's holder as the application state keeps it: nothing creates the panel yet,
// and the sign-out reset only hides what it holds.
class TodoPanelManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPanelVisible READ isPanelVisible NOTIFY isPanelVisibleChanged)
public:
    explicit TodoPanelManager(TodoPanelViewModel &viewModel, QObject *parent = nullptr)
        : QObject(parent)
        , m_viewModel(viewModel)
    {
    }

    TodoPanelViewModel &viewModel() const { return m_viewModel; }
    QWindow *panel() const { return m_panel; }
    bool isPanelVisible() const { return m_isPanelVisible; }
    void setPanelVisible(bool visible)
    {
        if (visible == m_isPanelVisible)
            return;
        m_isPanelVisible = visible;
        emit isPanelVisibleChanged();
    }

signals:
    void isPanelVisibleChanged();

private:
    TodoPanelViewModel &m_viewModel;
    QPointer<QWindow> m_panel;
    bool m_isPanelVisible = false;
};

} // namespace lirwen
