#pragma once

#include "assistant/Conversation.h"

#include <QList>
#include <QObject>

namespace lirwen {

class Clock;

// Every assistant conversation of the running program, the most recently created first. Kept
// in memory only; the store owns its conversations.
class ConversationStore : public QObject {
    Q_OBJECT
public:
    explicit ConversationStore(const Clock &clock, QObject *parent = nullptr);

    const QList<Conversation *> &conversations() const { return m_conversations; }

    // A new empty conversation, created and updated now, put at the front.
    Conversation *createConversation();
    // The conversation changed last (on equal changes the later created, then the one nearer
    // the front), or null when there is none.
    Conversation *mostRecentConversation() const;
    // Drops every conversation (the sign-out reset of the conversation panel).
    void removeAll();

signals:
    void conversationsChanged();

private:
    const Clock &m_clock;
    QList<Conversation *> m_conversations;
};

} // namespace lirwen
