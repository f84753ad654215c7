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

void Conversation::appendUserMessage(
    const QString &content, const std::optional<QString> &contextText, const QDateTime &now, bool includeInModel)
{
    QList<Message> messages = m_messages;
    messages.append({ QUuid::createUuid(), content, Role::User, contextText, now, std::nullopt });
    setMessages(std::move(messages));
    if (includeInModel)
        setSdkMessages(m_sdkMessages + QList { AIModelMessage::userMessage(content, contextText) });
    setUpdatedAt(now);
}

std::optional<ToolApproval> Conversation::pendingToolApproval() const
{
    for (auto it = m_messages.crbegin(); it != m_messages.crend(); ++it) {
        if (it->toolApproval && it->toolApproval->status == ToolApprovalStatus::Pending)
            return it->toolApproval;
    }
    return std::nullopt;
}

namespace {

qsizetype indexOfApproval(const QList<Message> &messages, const QString &approvalId)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages[i].toolApproval && messages[i].toolApproval->approvalId == approvalId)
            return i;
    }
    return -1;
}

} // namespace

void Conversation::updateToolApproval(const ToolApproval &approval, const QDateTime &now)
{
    const qsizetype index = indexOfApproval(m_messages, approval.approvalId);
    if (index < 0)
        return;
    QList<Message> messages = m_messages;
    messages[index].toolApproval = approval;
    setMessages(std::move(messages));
    updateToolCallInput(approval.toolCallId, approval.inputJSONString);
    setUpdatedAt(now);
}

void Conversation::updateToolApprovalStatus(const QString &approvalId, ToolApprovalStatus status, const QDateTime &now)
{
    const qsizetype index = indexOfApproval(m_messages, approvalId);
    if (index < 0)
        return;
    QList<Message> messages = m_messages;
    messages[index].toolApproval->status = status;
    setMessages(std::move(messages));
    setUpdatedAt(now);
}

void Conversation::appendToolApprovalResponse(
    const QString &approvalId, bool approved, const QString &reason, const QDateTime &now)
{
    QList<AIModelMessage> history = m_sdkMessages;
    history.append(AIModelMessage::toolApprovalResponse(approvalId, approved, reason));
    setSdkMessages(std::move(history));
    setUpdatedAt(now);
}

void Conversation::updateToolCallInput(const QString &toolCallId, const QString &inputJSONString)
{
    const std::optional<JSONValue> input = JSONValue::parse(inputJSONString.toUtf8());
    if (!input)
        return;
    QList<AIModelMessage> history;
    history.reserve(m_sdkMessages.size());
    for (const AIModelMessage &message : std::as_const(m_sdkMessages))
        history.append({ message.role, message.content.replacingToolCallInput(toolCallId, *input) });
    setSdkMessages(std::move(history));
}

} // namespace lirwen
