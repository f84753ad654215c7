#include "assistant/ConversationStore.h"

#include "platform/Clock.h"

namespace lirwen {

ConversationStore::ConversationStore(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

Conversation *ConversationStore::createConversation()
{
    auto *conversation = new Conversation(m_clock.now(), QUuid::createUuid(), this);
    m_conversations.prepend(conversation);
    emit conversationsChanged();
    return conversation;
}

Conversation *ConversationStore::mostRecentConversation() const
{
    if (m_conversations.isEmpty())
        return nullptr;
    Conversation *best = m_conversations.first();
    for (Conversation *candidate : m_conversations) {
        if (candidate->updatedAt() > best->updatedAt()
            || (candidate->updatedAt() == best->updatedAt() && candidate->createdAt() > best->createdAt()))
            best = candidate;
    }
    return best;
}

void ConversationStore::removeAll()
{
    if (m_conversations.isEmpty())
        return;
    const QList<Conversation *> removed = std::exchange(m_conversations, {});
    emit conversationsChanged();
    // Deleted later: a caller in the middle of using one keeps it until it returns.
    for (Conversation *conversation : removed)
        conversation->deleteLater();
}

} // namespace lirwen
