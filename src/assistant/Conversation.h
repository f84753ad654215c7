#pragma once

#include "assistant/Message.h"
#include "backend/AIModelMessage.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// One assistant conversation: the transcript and the model history side by side. Shared by the
// store, the panel's view model and the tool manager on the main thread; kept in memory only.
class Conversation : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit Conversation(QDateTime createdAt, QUuid id = QUuid::createUuid(), QObject *parent = nullptr);

    QUuid id() const { return m_id; }
    QDateTime createdAt() const { return m_createdAt; }
    const QList<Message> &messages() const { return m_messages; }
    const QList<AIModelMessage> &sdkMessages() const { return m_sdkMessages; }
    QDateTime updatedAt() const { return m_updatedAt; }

    void setMessages(QList<Message> messages);
    void setSdkMessages(QList<AIModelMessage> messages);
    void setUpdatedAt(const QDateTime &time);

    // Appends the user's message to the transcript and, when it goes to the model, to the model
    // history; `now` is its time and becomes updatedAt.
    void appendUserMessage(const QString &content, const std::optional<QString> &contextText, const QDateTime &now,
        bool includeInModel = true);

    // The newest approval of the transcript that still waits for the user.
    std::optional<ToolApproval> pendingToolApproval() const;

    // The approval operations. Each finds the oldest message carrying the approval's id and
    // changes nothing at all when none does; `now` becomes updatedAt after a change.
    void updateToolApproval(const ToolApproval &approval, const QDateTime &now);
    void updateToolApprovalStatus(const QString &approvalId, ToolApprovalStatus status, const QDateTime &now);
    void appendToolApprovalResponse(
        const QString &approvalId, bool approved, const QString &reason, const QDateTime &now);
    // Replaces the input of the matching tool calls in the model history; input that is not
    // JSON changes nothing. Leaves updatedAt to the caller.
    void updateToolCallInput(const QString &toolCallId, const QString &inputJSONString);

signals:
    void messagesChanged();
    void sdkMessagesChanged();
    void updatedAtChanged();

private:
    const QUuid m_id;
    const QDateTime m_createdAt;
    QList<Message> m_messages;
    QList<AIModelMessage> m_sdkMessages;
    QDateTime m_updatedAt;
};

} // namespace lirwen
