#pragma once

#include "dictation/AssistantHandoff.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace lirwen {

class Clock;
class ConversationPanelControl;
class ConversationStore;
class OneShotSignal;
class PasteEngine;
class TodoStore;
struct PlatformError;

// Where a spoken assistant request ends up: one of the two local tools ("type", "create_todo")
// or a turn of the conversation panel. The recording action handler reaches it as its
// assistant hand-off.
class ToolManager : public QObject, public AssistantHandoff {
    Q_OBJECT
public:
    static inline const QString errorDomain = QStringLiteral("ToolManager");

    ToolManager(TodoStore &todos, ConversationStore &conversations, ConversationPanelControl &panel,
        PasteEngine &pasteEngine, const Clock &clock, QObject *parent = nullptr);
    ~ToolManager() override;

    // Puts the request into the panel's conversation (the visible one when asked, else a new
    // one), shows the panel and starts its response; returns without waiting for the answer.
    // A request that joins a conversation whose answer still streams waits, in its own task,
    // for that answer to end, so the history reads request, answer, next request.
    void sendAssistantRequest(
        const QString &text, const std::optional<QString> &selectedText, bool continueIfPanelVisible) override;
    // Runs a local tool by its exact name; the paste's outcome for "type" with an argument,
    // which is pasted exactly as given. An unknown name is reported and logged, never thrown.
    QCoro::Task<std::optional<PasteOutcome>> executeTool(
        QString name, std::optional<QString> argument, std::optional<PasteTargetSnapshot> pasteTarget) override;
    bool isConversationPanelVisible() const override;

    static void handleToolError(const QString &toolName, const PlatformError &error);

private:
    struct Request {
        QString text;
        std::optional<QString> selection;
        bool continueIfPanelVisible;
    };
    QCoro::Task<void> runAfterRunningAnswer(
        Request request, std::shared_ptr<OneShotSignal> previous, std::shared_ptr<OneShotSignal> done);
    void addToConversation(const Request &request);

    TodoStore &m_todos;
    ConversationStore &m_conversations;
    ConversationPanelControl &m_panel;
    PasteEngine &m_pasteEngine;
    const Clock &m_clock;
    // The last request still waiting for an answer to end; later ones queue behind it.
    std::shared_ptr<OneShotSignal> m_lastWaiting;
};

} // namespace lirwen
