#include "assistant/Conversation.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;

TEST(ConversationTest, NotifiesOnlyOnRealChanges)
{
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    Conversation conversation(created);
    EXPECT_EQ(conversation.updatedAt(), created);
    QSignalSpy messages(&conversation, &Conversation::messagesChanged);
    QSignalSpy history(&conversation, &Conversation::sdkMessagesChanged);
    QSignalSpy updated(&conversation, &Conversation::updatedAtChanged);

    Message hello;
    hello.content = QStringLiteral("Hello");
    hello.createdAt = created;
    conversation.setMessages({ hello });
    conversation.setMessages({ hello });
    conversation.setSdkMessages(
        { AIModelMessage { QStringLiteral("user"), JSONValue::string(QStringLiteral("Hello")) } });
    conversation.setUpdatedAt(created);
    conversation.setUpdatedAt(created.addSecs(1));

    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(conversation.createdAt(), created);
}
