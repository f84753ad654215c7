#pragma once

#include <QCoroTask>

namespace lirwen {

class Conversation;

// What the tool manager needs of the conversation panel, its view model and its manager; the
// panel implements it.
class ConversationPanelControl {
public:
    virtual ~ConversationPanelControl() = default;

    virtual bool isPanelVisible() const = 0;
    virtual Conversation *conversation() const = 0;
    virtual void setConversation(Conversation *conversation) = 0;
    virtual bool isLoading() const = 0;
    // Cancels the running response; its stream writes nothing more into any conversation.
    virtual void stopGenerating() = 0;
    // Streams the current conversation's whole model history and adds the answer to it; does
    // nothing while a response runs. Ends when the response ends.
    virtual QCoro::Task<void> generateResponse() = 0;
    // Ends when no response runs (at once when none does).
    virtual QCoro::Task<void> waitForResponseEnd() = 0;
    // Shows the panel in front, even while the program is not active.
    virtual void show() = 0;
};

} // namespace lirwen
