#pragma once

#include "insertion/PasteEngine.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace lirwen {

// What the dictation session asks of the assistant, which lives in a higher library: the
// conversation panel and the local tools.
class AssistantHandoff {
public:
    virtual ~AssistantHandoff() = default;

    virtual bool isConversationPanelVisible() const = 0;
    // Sends the text to the conversation: the visible one when asked and it is shown, else a
    // new one in the panel.
    virtual void sendAssistantRequest(
        const QString &text, const std::optional<QString> &selectedText, bool continueIfPanelVisible)
        = 0;
    // Runs a local tool ("create_todo", "type"); the paste outcome for "type" with a text.
    virtual QCoro::Task<std::optional<PasteOutcome>> executeTool(
        QString name, std::optional<QString> argument, std::optional<PasteTargetSnapshot> pasteTarget)
        = 0;
};

// For callers that only dictate (the command-line tools, benchmarks): no panel, no tools.
class NoAssistantHandoff final : public AssistantHandoff {
public:
    bool isConversationPanelVisible() const override { return false; }
    void sendAssistantRequest(const QString &, const std::optional<QString> &, bool) override { }
    QCoro::Task<std::optional<PasteOutcome>> executeTool(
        QString, std::optional<QString>, std::optional<PasteTargetSnapshot>) override
    {
        co_return std::nullopt;
    }
};

} // namespace lirwen
