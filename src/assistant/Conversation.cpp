#include "assistant/Conversation.h"

namespace lirwen {

Conversation::Conversation(QDateTime createdAt, QUuid id, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_createdAt(createdAt)
    , m_updatedAt(createdAt)
{
}

void Conversation::setMessages(QList<Message> messages)
{
    if (messages == m_messages)
        return;
    m_messages = std::move(messages);
    emit messagesChanged();
}

void Conversation::setSdkMessages(QList<AIModelMessage> messages)
{
    if (messages == m_sdkMessages)
        return;
    m_sdkMessages = std::move(messages);
    emit sdkMessagesChanged();
}

void Conversation::setUpdatedAt(const QDateTime &time)
{
    if (time == m_updatedAt)
        return;
    m_updatedAt = time;
    emit updatedAtChanged();
}

} // namespace lirwen
