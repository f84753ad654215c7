#include "assistant/ToolManager.h"

#include "app/CrashReporting.h"
#include "assistant/ConversationPanelControl.h"
#include "assistant/ConversationStore.h"
#include "assistant/TodoStore.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/OneShotSignal.h"

#include <QPointer>

namespace lirwen {

namespace {

// Runs detached: the response belongs to the panel, the request has returned already.
QCoro::Task<void> awaitResponse(ConversationPanelControl &panel)
{
    try {
        co_await panel.generateResponse();
    } catch (const std::exception &error) {
        Log::error("sendAssistantRequest(_:selectedText:continueIfPanelVisible:)",
            QStringLiteral("Assistant response failed"), LogCategory::system,
            { { QStringLiteral("error"), QString::fromUtf8(error.what()) } });
    }
}

} // namespace

ToolManager::ToolManager(TodoStore &todos, ConversationStore &conversations, ConversationPanelControl &panel,
    PasteEngine &pasteEngine, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_todos(todos)
    , m_conversations(conversations)
    , m_panel(panel)
    , m_pasteEngine(pasteEngine)
    , m_clock(clock)
{
}

ToolManager::~ToolManager() = default;

void ToolManager::sendAssistantRequest(
    const QString &text, const std::optional<QString> &selectedText, bool continueIfPanelVisible)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const QString selection = selectedText.value_or(QString()).trimmed();
    Request request { trimmed, selection.isEmpty() ? std::nullopt : std::optional(selection), continueIfPanelVisible };

    const bool joinsStreamingAnswer = continueIfPanelVisible && m_panel.isPanelVisible() && m_panel.isLoading();
    const bool othersWaiting = m_lastWaiting && !m_lastWaiting->hasFired();
    if (!joinsStreamingAnswer && !othersWaiting) {
        addToConversation(request);
        return;
    }
    auto done = std::make_shared<OneShotSignal>();
    std::shared_ptr<OneShotSignal> previous = std::exchange(m_lastWaiting, done);
    runAfterRunningAnswer(std::move(request), std::move(previous), std::move(done));
}

QCoro::Task<void> ToolManager::runAfterRunningAnswer(
    Request request, std::shared_ptr<OneShotSignal> previous, std::shared_ptr<OneShotSignal> done)
{
    QPointer<ToolManager> self(this);
    try {
        if (previous && !previous->hasFired())
            co_await qCoro(previous.get(), &OneShotSignal::fired);
        while (self && m_panel.isLoading())
            co_await m_panel.waitForResponseEnd();
        if (self)
            addToConversation(request);
    } catch (const std::exception &error) {
        Log::error("sendAssistantRequest(_:selectedText:continueIfPanelVisible:)",
            QStringLiteral("Assistant request failed"), LogCategory::system,
            { { QStringLiteral("error"), QString::fromUtf8(error.what()) } });
    }
    done->fire();
}

void ToolManager::addToConversation(const Request &request)
{
    Conversation *conversation = nullptr;
    if (request.continueIfPanelVisible && m_panel.isPanelVisible())
        conversation = m_panel.conversation();
    if (!conversation) {
        // The running answer belongs to the old conversation and must not stream into the new one.
        m_panel.stopGenerating();
        conversation = m_conversations.createConversation();
        m_panel.setConversation(conversation);
    }

    conversation->appendUserMessage(request.text, request.selection, m_clock.now());

    m_panel.show();
    awaitResponse(m_panel);
}

bool ToolManager::isConversationPanelVisible() const
{
    return m_panel.isPanelVisible();
}

QCoro::Task<std::optional<PasteOutcome>> ToolManager::executeTool(
    QString name, std::optional<QString> argument, std::optional<PasteTargetSnapshot> pasteTarget)
{
    if (name == QLatin1String("type")) {
        if (!argument)
            co_return std::nullopt;
        const QMap<QString, QByteArray> noExtraTypes;
        PasteOutcome outcome = co_await m_pasteEngine.pasteText(*argument, std::move(pasteTarget), noExtraTypes);
        co_return outcome;
    }
    if (name == QLatin1String("create_todo")) {
        if (argument)
            m_todos.addTodos({ *argument });
        co_return std::nullopt;
    }
    const PlatformError error { errorDomain, -1, QStringLiteral("Unknown tool ") + name, nullptr, {} };
    CrashReporting::captureError(error);
    handleToolError(name, error);
    co_return std::nullopt;
}

void ToolManager::handleToolError(const QString &toolName, const PlatformError &error)
{
    Log::error("handleToolError(toolName:error:)", QStringLiteral("Tool execution error"), LogCategory::system,
        { { QStringLiteral("error_message"),
            QStringLiteral("Tool '") + toolName + QStringLiteral("' failed: ") + error.localizedDescription } });
}

} // namespace lirwen
