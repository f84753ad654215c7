#include "assistant/ConversationStore.h"

#include "support/ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;

namespace {

JSONValue parsed(const char *json)
{
    return *JSONValue::parse(QByteArray(json));
}

Message approvalMessage(const QString &approvalId, ToolApprovalStatus status, const QString &toolCallId = "c1")
{
    Message message;
    message.role = Role::Assistant;
    message.toolApproval = ToolApproval { approvalId, toolCallId, QStringLiteral("send_email"),
        QStringLiteral("{\"to\":\"b\"}"), status };
    return message;
}

class ConversationStoreTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    ConversationStore store { clock };
};

} // namespace

TEST_F(ConversationStoreTest, NewConversationsGoToTheFrontWithTheClocksTime)
{
    QSignalSpy changed(&store, &ConversationStore::conversationsChanged);
    EXPECT_EQ(store.mostRecentConversation(), nullptr);
    Conversation *first = store.createConversation();
    clock.advance(1s);
    Conversation *second = store.createConversation();
    EXPECT_EQ(store.conversations(), (QList<Conversation *> { second, first }));
    EXPECT_EQ(store.mostRecentConversation(), second);
    EXPECT_EQ(second->createdAt(), clock.now());
    EXPECT_EQ(second->updatedAt(), clock.now());
    EXPECT_TRUE(second->messages().isEmpty());
    EXPECT_TRUE(second->sdkMessages().isEmpty());
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ConversationStoreTest, MostRecentBreaksTiesByCreationThenByPlace)
{
    Conversation *older = store.createConversation();
    clock.advance(1s);
    Conversation *newer = store.createConversation();
    // An older conversation changed later wins.
    older->setUpdatedAt(clock.now().addSecs(5));
    EXPECT_EQ(store.mostRecentConversation(), older);
    // Equal updates: the later creation wins, wherever it stands.
    newer->setUpdatedAt(older->updatedAt());
    EXPECT_EQ(store.mostRecentConversation(), newer);
    // A full tie: the one nearer the front.
    Conversation *twin = store.createConversation();
    Conversation *front = store.createConversation();
    twin->setUpdatedAt(older->updatedAt());
    front->setUpdatedAt(older->updatedAt());
    EXPECT_EQ(store.mostRecentConversation(), front);
}

TEST_F(ConversationStoreTest, RemoveAllEmptiesTheStoreAndDeletesTheConversations)
{
    QPointer<Conversation> conversation = store.createConversation();
    QSignalSpy changed(&store, &ConversationStore::conversationsChanged);
    store.removeAll();
    store.removeAll();
    EXPECT_TRUE(store.conversations().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(conversation.isNull());
}

struct PendingCase {
    const char *name;
    QList<ToolApprovalStatus> statuses; // oldest first
    std::optional<QString> expected;
};

class PendingApprovalTest : public ::testing::TestWithParam<PendingCase> { };

TEST_P(PendingApprovalTest, IsTheNewestStillPending)
{
    Conversation conversation(QDateTime::currentDateTimeUtc());
    QList<Message> messages { Message {} };
    for (int i = 0; i < GetParam().statuses.size(); ++i) {
        messages.append(approvalMessage(QStringLiteral("a%1").arg(i), GetParam().statuses[i]));
        messages.append(Message {});
    }
    conversation.setMessages(messages);
    const auto pending = conversation.pendingToolApproval();
    EXPECT_EQ(pending ? std::optional(pending->approvalId) : std::nullopt, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Conversation, PendingApprovalTest,
    ::testing::Values(PendingCase { "none", {}, std::nullopt },
        PendingCase { "twoPending", { ToolApprovalStatus::Pending, ToolApprovalStatus::Pending }, "a1" },
        PendingCase { "newerApproved", { ToolApprovalStatus::Pending, ToolApprovalStatus::Approved }, "a0" },
        PendingCase { "allDecided", { ToolApprovalStatus::Denied, ToolApprovalStatus::Approved }, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

class ApprovalOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conversation.setMessages({ approvalMessage("a1", ToolApprovalStatus::Pending, "c1"),
            approvalMessage("a1", ToolApprovalStatus::Pending, "c2") });
        conversation.setSdkMessages({ AIModelMessage { QStringLiteral("assistant"),
            parsed(R"([{"type":"tool-call","toolCallId":"c1","toolName":"send_email","input":{"to":"b"}}])") } });
    }

    const QDateTime created = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const QDateTime later = created.addSecs(60);
    Conversation conversation { created };
};

TEST_F(ApprovalOperationsTest, AnUnknownApprovalChangesNothing)
{
    const QList<Message> messages = conversation.messages();
    const QList<AIModelMessage> history = conversation.sdkMessages();
    ToolApproval unknown = *messages[0].toolApproval;
    unknown.approvalId = QStringLiteral("zz");
    unknown.status = ToolApprovalStatus::Approved;
    conversation.updateToolApproval(unknown, later);
    conversation.updateToolApprovalStatus(QStringLiteral("zz"), ToolApprovalStatus::Denied, later);
    EXPECT_EQ(conversation.messages(), messages);
    EXPECT_EQ(conversation.sdkMessages(), history);
    EXPECT_EQ(conversation.updatedAt(), created);
}

TEST_F(ApprovalOperationsTest, ApprovingWithEditedInputChangesTheOlderMessageAndTheToolCall)
{
    ToolApproval approved = *conversation.messages()[0].toolApproval;
    approved.status = ToolApprovalStatus::Approved;
    approved.inputJSONString = QStringLiteral("{\"to\":\"a\"}");
    conversation.updateToolApproval(approved, later);
    EXPECT_EQ(conversation.messages()[0].toolApproval, approved);
    EXPECT_EQ(conversation.messages()[1].toolApproval->status, ToolApprovalStatus::Pending);
    EXPECT_EQ(
        *conversation.sdkMessages()[0].content.toArray()[0].member(QStringLiteral("input")), parsed(R"({"to":"a"})"));
    EXPECT_EQ(conversation.updatedAt(), later);
}

TEST_F(ApprovalOperationsTest, EditedInputThatIsNotJSONLeavesTheModelHistory)
{
    const QList<AIModelMessage> history = conversation.sdkMessages();
    ToolApproval approved = *conversation.messages()[0].toolApproval;
    approved.status = ToolApprovalStatus::Approved;
    approved.inputJSONString = QStringLiteral("{\"to\":");
    conversation.updateToolApproval(approved, later);
    EXPECT_EQ(conversation.messages()[0].toolApproval->inputJSONString, QStringLiteral("{\"to\":"));
    EXPECT_EQ(conversation.sdkMessages(), history);
    EXPECT_EQ(conversation.updatedAt(), later);
}

TEST_F(ApprovalOperationsTest, StatusChangesOnlyTheOlderMessagesStatus)
{
    conversation.updateToolApprovalStatus(QStringLiteral("a1"), ToolApprovalStatus::Denied, later);
    EXPECT_EQ(conversation.messages()[0].toolApproval->status, ToolApprovalStatus::Denied);
    EXPECT_EQ(conversation.messages()[0].toolApproval->inputJSONString, QStringLiteral("{\"to\":\"b\"}"));
    EXPECT_EQ(conversation.messages()[1].toolApproval->status, ToolApprovalStatus::Pending);
    EXPECT_EQ(conversation.updatedAt(), later);
}

TEST_F(ApprovalOperationsTest, TheResponseIsAppendedWithoutALookUp)
{
    conversation.appendToolApprovalResponse(QStringLiteral("nobody"), false, QStringLiteral("Not now"), later);
    ASSERT_EQ(conversation.sdkMessages().size(), 2);
    EXPECT_EQ(conversation.sdkMessages()[1],
        AIModelMessage::toolApprovalResponse(QStringLiteral("nobody"), false, QStringLiteral("Not now")));
    EXPECT_EQ(conversation.updatedAt(), later);
}

TEST(AIModelMessageTexts, ToolApprovalResponseIsOnePart)
{
    const AIModelMessage message = AIModelMessage::toolApprovalResponse("ap-1", true, "User approved");
    EXPECT_EQ(message.role, QStringLiteral("tool"));
    EXPECT_EQ(message.content,
        parsed(R"([{"type":"tool-approval-response","approvalId":"ap-1","approved":true,"reason":"User approved"}])"));
}

TEST(AIModelMessageTexts, PreambleAndHeaderHaveTheirLengths)
{
    EXPECT_EQ(AIModelMessage::selectionPreamble.size(), 257);
    EXPECT_EQ(AIModelMessage::requestHeader.size(), 46);
    EXPECT_TRUE(AIModelMessage::selectionPreamble.endsWith(QStringLiteral("\n\nSELECTED TEXT:\n")));
}

struct UserMessageCase {
    const char *name;
    QString text;
    std::optional<QString> selection;
    QString expected;
};

class UserMessageTest : public ::testing::TestWithParam<UserMessageCase> { };

TEST_P(UserMessageTest, BuildsTheRequestText)
{
    const AIModelMessage message = AIModelMessage::userMessage(GetParam().text, GetParam().selection);
    EXPECT_EQ(message.role, QStringLiteral("user"));
    EXPECT_EQ(message.content, JSONValue::string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(AIModelMessageTexts, UserMessageTest,
    ::testing::Values(UserMessageCase { "trimmed", "  hi  ", std::nullopt, "hi" },
        UserMessageCase { "blankKeptAsIs", "   ", std::nullopt, "   " },
        UserMessageCase { "blankSelection", "hi", " \n\t", "hi" },
        UserMessageCase { "emptySelection", "hi\n", "", "hi" },
        UserMessageCase { "selection", "hi", " the memo ",
            AIModelMessage::selectionPreamble + "the memo" + AIModelMessage::requestHeader + "hi" }),
    [](const auto &info) { return std::string(info.param.name); });
