#pragma once

#include "dictation/AssistantHandoff.h"

#include <QList>

namespace lirwen::test {

// Records what the dictation session hands to the assistant. A "type" tool with a text answers
// the outcome set for it (a failed paste of that text unless set).
class FakeAssistantHandoff final : public AssistantHandoff {
public:
    struct Request {
        QString text;
        std::optional<QString> selectedText;
        bool continueIfPanelVisible = false;
        friend bool operator==(const Request &, const Request &) = default;
    };
    struct ToolRun {
        QString name;
        std::optional<QString> argument;
        bool hadPasteTarget = false;
        friend bool operator==(const ToolRun &, const ToolRun &) = default;
    };

    bool panelVisible = false;
    std::optional<bool> typeToolSucceeds;
    QList<Request> requests;
    QList<ToolRun> toolRuns;

    bool isConversationPanelVisible() const override { return panelVisible; }
    void sendAssistantRequest(
        const QString &text, const std::optional<QString> &selectedText, bool continueIfPanelVisible) override
    {
        requests << Request { text, selectedText, continueIfPanelVisible };
    }
    QCoro::Task<std::optional<PasteOutcome>> executeTool(
        QString name, std::optional<QString> argument, std::optional<PasteTargetSnapshot> pasteTarget) override
    {
        toolRuns << ToolRun { name, argument, pasteTarget.has_value() };
        if (name != u"type" || !argument)
            co_return std::nullopt;
        co_return PasteOutcome { typeToolSucceeds.value_or(false), pasteTarget, *argument, false };
    }
};

} // namespace lirwen::test
