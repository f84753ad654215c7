#include "assistant/HintDisplayState.h"
#include "assistant/SidebarPanelViewModel.h"
#include "assistant/TodoStore.h"
#include "platform/UserDefaults.h"
#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

namespace {

// A todo store with the given counts, the hint's model over it and a display state.
class HintFixture : public QObject {
public:
    explicit HintFixture(QObject *parent)
        : QObject(parent)
    {
    }

    UserDefaults defaults;
    TodoStore store { defaults, false };
    SidebarPanelViewModel viewModel { store };
    HintDisplayState displayState;
};

SnapshotCase hintCase(
    const char *name, HintEdgePosition edge, double radius, int inProgress = 0, int notStarted = 0, int completed = 0)
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *fixture = new HintFixture(context.owner);
                QList<TodoItem> todos;
                const auto add = [&todos](int count, TodoStatus status) {
                    for (int i = 0; i < count; ++i)
                        todos.append({ QUuid::createUuid(), QStringLiteral("todo"), status });
                };
                add(inProgress, TodoStatus::InProgress);
                add(notStarted, TodoStatus::NotStarted);
                add(completed, TodoStatus::Completed);
                fixture->store.setTodos(todos);
                fixture->displayState.setEdgePosition(edge);
                fixture->displayState.setEdgeCornerRadius(radius);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&fixture->viewModel) },
                    { QStringLiteral("displayState"), QVariant::fromValue(&fixture->displayState) } };
            } };
}

} // namespace

void registerAssistantCases(SnapshotCatalog &catalog)
{
    using Edge = HintEdgePosition;
    catalog.add({
        QStringLiteral("assistant.hint.vertical"),
        QStringLiteral("Lirwen.Assistant"),
        QStringLiteral("SidebarPanelView"),
        QSize(44, 112),
        { Appearance::Dark },
        {
            hintCase("empty", Edge::Right, 0),
            hintCase("counts", Edge::Right, 0, 3, 12, 1),
            hintCase("right6", Edge::Right, 6, 3, 12, 1),
            hintCase("left0", Edge::Left, 0, 3, 12, 1),
            hintCase("left6", Edge::Left, 6, 3, 12, 1),
        },
    });
    catalog.add({
        QStringLiteral("assistant.hint.horizontal"),
        QStringLiteral("Lirwen.Assistant"),
        QStringLiteral("SidebarPanelView"),
        QSize(112, 44),
        { Appearance::Dark },
        {
            hintCase("empty", Edge::Top, 0),
            hintCase("counts", Edge::Top, 0, 3, 12, 1),
            hintCase("top6", Edge::Top, 6, 3, 12, 1),
            hintCase("bottom0", Edge::Bottom, 0, 3, 12, 1),
            hintCase("bottom6", Edge::Bottom, 6, 3, 12, 1),
        },
    });
}

} // namespace lirwen::test
