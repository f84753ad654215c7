#include "assistant/HintDisplayState.h"
#include "assistant/SidebarPanelViewModel.h"
#include "assistant/TodoStore.h"
#include "platform/UserDefaults.h"
#include "support/ConversationPanelRig.h"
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

const char *const answerMarkdown = R"(Here is your **week** at a glance:

| Day | Time | Meeting |
|-----|------|---------|
| Mon | 9:00 | Standup |
| Wed | 14:00 | Budget review |

```python
def remind(day):
    return f"See you {day}"
```

- Bring the slides
- Ask about `Q3` numbers
)";

ToolApproval approvalOf(const char *id, const char *tool, const char *input, ToolApprovalStatus status)
{
    return { QString::fromLatin1(id), QStringLiteral("call-") + QString::fromLatin1(id), QString::fromLatin1(tool),
        QString::fromUtf8(input), status };
}

const char *const emailInput
    = R"({"recipient_email":"maria@example.com","extra_recipients":["tom@example.com"],"subject":"Thursday lunch","body":"Hi Maria,\n\nShall we meet at 12:30 on Thursday?\n\nBest"})";

// The panel with the pointer outside it (its top bar hidden) unless `topBar` forces the bar or
// `pointer` rests the pointer over the panel.
SnapshotCase conversationCase(const char *name, std::function<void(ConversationPanelRig &)> fill, bool topBar = false,
    std::optional<QPointF> pointer = std::nullopt)
{
    return { QString::fromLatin1(name),
        [=](SnapshotCaseContext &context) {
            auto *rig = new ConversationPanelRig(context.owner);
            fill(*rig);
            return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&rig->viewModel) },
                { QStringLiteral("forceTopBarVisible"), topBar } };
        },
        10000, pointer };
}

SnapshotCase cardCase(const char *name, const char *tool, const char *input, ToolApprovalStatus status)
{
    return conversationCase(name, [=](ConversationPanelRig &rig) {
        rig.add(Role::User, QStringLiteral("Handle it for me"));
        rig.add(Role::Assistant, QStringLiteral("I prepared this. Please review it."), std::nullopt,
            approvalOf("a1", tool, input, status));
    });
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
    using Status = ToolApprovalStatus;
    catalog.add({
        QStringLiteral("assistant.conversation"),
        QStringLiteral("Lirwen.Assistant"),
        QStringLiteral("ConversationPanelView"),
        QSize(420, 640),
        { Appearance::Dark },
        {
            conversationCase("empty", [](ConversationPanelRig &) {}),
            conversationCase("bubbleWithContext",
                [](ConversationPanelRig &rig) {
                    rig.add(Role::User, QStringLiteral("Reply to her and say yes"),
                        QStringLiteral("Hi! Are you free for lunch on Thursday? We could try the new place "
                                       "around the corner, they have a terrace and the menu changes daily."));
                }),
            conversationCase("thinking",
                [](ConversationPanelRig &rig) {
                    rig.add(Role::User, QStringLiteral("What is on my calendar tomorrow?"));
                    rig.startHeldResponse();
                }),
            conversationCase("answer",
                [](ConversationPanelRig &rig) {
                    rig.add(Role::User, QStringLiteral("Summarise my week"));
                    rig.add(Role::Assistant, QString::fromUtf8(answerMarkdown));
                }),
            cardCase("emailPending", "GMAIL_SEND_EMAIL", emailInput, Status::Pending),
            cardCase("emailApproved", "GMAIL_SEND_EMAIL", emailInput, Status::Approved),
            cardCase("emailDenied", "GMAIL_SEND_EMAIL", emailInput, Status::Denied),
            cardCase("arguments", "GOOGLECALENDAR_CREATE_EVENT",
                R"({"summary":"Budget review","start_datetime":"2026-12-21T14:00","event_duration_minutes":45,"attendees":["tom@example.com"],"location":"Room B2"})",
                Status::Pending),
            cardCase("rawJson", "NOTION_CREATE_PAGE", R"(["not","an","object",{"deep":true}])", Status::Pending),
            conversationCase("errorBanner",
                [](ConversationPanelRig &rig) {
                    rig.add(Role::User, QStringLiteral("Send it"));
                    rig.add(Role::Assistant, QStringLiteral("Sending the e-mail now"));
                    rig.viewModel.setErrorMessage(QStringLiteral("API error (401): Authentication required"));
                }),
            conversationCase(
                "topBarHovered", [](ConversationPanelRig &rig) { rig.add(Role::User, QStringLiteral("Hello")); }, true),
            conversationCase(
                "pointerOver", [](ConversationPanelRig &rig) { rig.add(Role::User, QStringLiteral("Hello")); }, false,
                QPointF(210, 320)),
        },
    });
}

} // namespace lirwen::test
