#pragma once

#include "assistant/Conversation.h"
#include "assistant/ConversationPanelControl.h"

#include <QPointer>

namespace lirwen {

// The conversation panel until it exists: never shown, no response; an assistant request
// stays in its conversation.
class HiddenConversationPanel final : public ConversationPanelControl {
public:
    bool isPanelVisible() const override { return false; }
    Conversation *conversation() const override { return m_conversation; }
    void setConversation(Conversation *conversation) override { m_conversation = conversation; }
    bool isLoading() const override { return false; }
    void stopGenerating() override { }
    QCoro::Task<void> generateResponse() override { co_return; }
    QCoro::Task<void> waitForResponseEnd() override { co_return; }
    void show() override { }

private:
    QPointer<Conversation> m_conversation;
};

} // namespace lirwen
