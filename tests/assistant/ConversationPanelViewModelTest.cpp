#include "assistant/ConversationPanelViewModel.h"

#include "assistant/ConversationStore.h"
#include "assistant/ToolApprovalCardModel.h"
#include "backend/ConversationAPIClient.h"
#include "support/FakeBackend.h"
#include "support/FakeEventStream.h"
#include "support/FakeTokenProvider.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::EventStreamScript;

const QString streamPath = QStringLiteral("/conversation/stream");

QByteArray delta(const char *text)
{
    return "event: message.delta\ndata: "
        + QJsonDocument(QJsonObject { { "text", QString::fromUtf8(text) } }).toJson(QJsonDocument::Compact) + "\n\n";
}

QByteArray approvalEvent(const char *id, const char *toolName, const QByteArray &input)
{
    return "event: tool.approval_requested\ndata: {\"approvalId\":\"" + QByteArray(id) + "\",\"toolCallId\":\"call-"
        + QByteArray(id) + "\",\"toolName\":\"" + QByteArray(toolName) + "\",\"input\":" + input + "}\n\n";
}

QByteArray completed()
{
    return "event: message.completed\ndata: {}\n\n";
}

// The model history of one turn that called a tool.
QByteArray toolCallMessages(const char *id, const QByteArray &input)
{
    return "event: response.messages\ndata: "
           "{\"messages\":[{\"role\":\"assistant\",\"content\":[{\"type\":\"tool-call\","
           "\"toolCallId\":\"call-"
        + QByteArray(id) + "\",\"toolName\":\"GMAIL_SEND_EMAIL\",\"input\":" + input + "}]}]}\n\n";
}

EventStreamScript script(
    std::initializer_list<QByteArray> events, EventStreamScript::End end = EventStreamScript::End::Close)
{
    EventStreamScript s;
    for (const QByteArray &e : events)
        s.then(e);
    s.end = end;
    return s;
}

const QByteArray emailInput = R"({"recipient_email":"old@x.org","subject":"Old","body":"Hi"})";

class ConversationPanelViewModelTest : public ::testing::Test {
protected:
    ConversationPanelViewModelTest() { clock.advance(1s); }

    // Answers the stream requests in turn with the scripts given; the last one repeats.
    void answerWith(QList<EventStreamScript> scripts)
    {
        backend.setHandler(streamPath, test::eventStreamsInTurn(std::move(scripts)));
    }
    // The "messages" of each stream request, as sent.
    QList<QJsonArray> sentHistories() const { return test::sentHistories(backend, streamPath); }
    void send(const QString &text)
    {
        viewModel.setInputMessage(text);
        test::runTask(viewModel.sendMessage());
    }
    // A conversation whose last answer waits for the e-mail approval "a1".
    void reachPendingApproval()
    {
        answerWith({ script({ delta("Draft ready"), approvalEvent("a1", "GMAIL_SEND_EMAIL", emailInput),
            toolCallMessages("a1", emailInput), completed() }) });
        send(QStringLiteral("Write to Old"));
        ASSERT_TRUE(conversation()->pendingToolApproval());
        backend.clearRequests();
    }
    Conversation *conversation() const { return viewModel.conversation(); }
    QString lastContent() const { return conversation()->messages().constLast().content; }
    QJsonObject lastSdkContent() const
    {
        return conversation()->sdkMessages().constLast().toJson().toJson()->toObject();
    }
    static bool settle(const std::function<bool()> &condition) { return test::waitUntil(condition, 10'000); }

    test::ManualClock clock;
    test::FakeBackend backend;
    test::RecordingCrashReporter reporter;
    test::FakeTokenProvider tokens { QStringLiteral("tok") };
    QNetworkAccessManager session;
    ConversationAPIClient client { APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), &tokens };
    ConversationStore store { clock };
    test::InMemoryPasteboard pasteboard;
    test::RecordingUrlOpener urlOpener;
    ConversationPanelViewModel viewModel { store.createConversation(), store, client, clock, pasteboard, urlOpener };
};

TEST_F(ConversationPanelViewModelTest, ATypedMessageStreamsTheAnswerIntoTheConversation)
{
    answerWith({ script({ delta("Hel"), delta("lo"),
        "event: response.messages\ndata: {\"messages\":[{\"role\":\"assistant\",\"content\":\"Hello\"}]}\n\n",
        completed() }) });
    send(QStringLiteral("  Hi there "));
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_EQ(viewModel.inputMessage(), QString());
    EXPECT_EQ(viewModel.errorMessage(), QString());
    const QList<Message> messages = conversation()->messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].content, QStringLiteral("  Hi there "));
    EXPECT_EQ(messages[0].role, Role::User);
    EXPECT_EQ(messages[1].content, QStringLiteral("Hello"));
    EXPECT_EQ(messages[1].role, Role::Assistant);
    ASSERT_EQ(sentHistories().size(), 1);
    EXPECT_EQ(sentHistories()[0], (QJsonArray { QJsonObject { { "role", "user" }, { "content", "Hi there" } } }));
    EXPECT_EQ(conversation()->sdkMessages().size(), 2);
    EXPECT_EQ(backend.requests(streamPath)[0].json().value("conversationId").toString().toLower(),
        conversation()->id().toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(backend.requests(streamPath)[0].header("Authorization"), QByteArray("Bearer tok"));
    EXPECT_TRUE(reporter.events().isEmpty());
}

struct ReplyCase {
    const char *name;
    const char *reply;
    ToolApprovalStatus status;
    const char *reason; // of the tool-approval answer
    bool approved;
    bool replyGoesToModel;
};

class TypedReplyTest : public ConversationPanelViewModelTest, public ::testing::WithParamInterface<ReplyCase> { };

TEST_P(TypedReplyTest, AnswersThePendingApproval)
{
    const ReplyCase &c = GetParam();
    reachPendingApproval();
    const qsizetype historyBefore = conversation()->sdkMessages().size();
    answerWith({ script({ delta("Done"), completed() }) });
    send(QString::fromUtf8(c.reply));

    const QList<Message> messages = conversation()->messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[1].toolApproval->status, c.status);
    EXPECT_EQ(messages[2].content, QString::fromUtf8(c.reply)); // as typed
    EXPECT_EQ(messages[2].role, Role::User);
    ASSERT_EQ(sentHistories().size(), 1);
    const QJsonArray sent = sentHistories()[0];
    ASSERT_EQ(sent.size(), historyBefore + (c.replyGoesToModel ? 2 : 1));
    const QJsonObject answer = sent[historyBefore].toObject();
    EXPECT_EQ(answer.value("role").toString(), QStringLiteral("tool"));
    const QJsonObject part = answer.value("content").toArray().first().toObject();
    EXPECT_EQ(part.value("type").toString(), QStringLiteral("tool-approval-response"));
    EXPECT_EQ(part.value("approvalId").toString(), QStringLiteral("a1"));
    EXPECT_EQ(part.value("approved").toBool(), c.approved);
    EXPECT_EQ(part.value("reason").toString(), QString::fromUtf8(c.reason));
    if (c.replyGoesToModel) {
        EXPECT_EQ(sent[historyBefore + 1].toObject().value("role").toString(), QStringLiteral("user"));
    }
    EXPECT_EQ(lastContent(), QStringLiteral("Done"));
}

INSTANTIATE_TEST_SUITE_P(Replies, TypedReplyTest,
    ::testing::Values(
        ReplyCase { "OkApproves", "  OK ", ToolApprovalStatus::Approved, "User approved the action", true, false },
        ReplyCase {
            "FrenchApproves", "D'accord", ToolApprovalStatus::Approved, "User approved the action", true, false },
        ReplyCase { "StopDenies", "Stop", ToolApprovalStatus::Denied, "User denied the action", false, false },
        ReplyCase { "OtherTextAsksForChanges", "Yes please", ToolApprovalStatus::Denied,
            "User requested changes before executing: Yes please", false, true },
        ReplyCase { "TypographicApostropheIsNoDenial", "don\u2019t", ToolApprovalStatus::Denied,
            "User requested changes before executing: don\u2019t", false, true },
        ReplyCase { "BlankAsksForChangesWithoutWords", "  ", ToolApprovalStatus::Denied,
            "User requested changes before executing", false, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConversationPanelViewModelTest, WithoutAPendingApprovalYesIsAnOrdinaryMessage)
{
    answerWith({ script({ delta("Sure"), completed() }) });
    send(QStringLiteral("yes"));
    ASSERT_EQ(sentHistories().size(), 1);
    EXPECT_EQ(sentHistories()[0], (QJsonArray { QJsonObject { { "role", "user" }, { "content", "yes" } } }));
}

TEST_F(ConversationPanelViewModelTest, EditedCardFieldsGoIntoTheToolCallByButtonOrByTypedOk)
{
    for (const bool typed : { false, true }) {
        SCOPED_TRACE(typed ? "typed ok" : "Approve button");
        viewModel.startNewConversation();
        reachPendingApproval();
        ToolApprovalCardModel *card = viewModel.cardModel(QStringLiteral("a1"));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->recipients(), QStringLiteral("old@x.org"));
        card->setRecipients(QStringLiteral("new@x.org, second@x.org"));
        card->setSubject(QStringLiteral("New"));
        // A card made again (its delegate scrolled away and back) shows the same drafts.
        EXPECT_EQ(viewModel.cardModel(QStringLiteral("a1"))->subject(), QStringLiteral("New"));
        answerWith({ script({ delta("Sent"), completed() }) });
        if (typed) {
            send(QStringLiteral("ok"));
        } else {
            card->approve();
            ASSERT_TRUE(settle([&] { return lastContent() == QStringLiteral("Sent") && !viewModel.isLoading(); }));
        }
        EXPECT_EQ(card->status(), QStringLiteral("approved"));
        EXPECT_FALSE(card->canDecide());
        const QJsonArray sent = sentHistories().value(0);
        const QJsonObject toolCall = sent[1].toObject().value("content").toArray().first().toObject();
        EXPECT_EQ(toolCall.value("input").toObject(),
            (QJsonObject { { "recipient_email", "new@x.org" }, { "extra_recipients", QJsonArray { "second@x.org" } },
                { "subject", "New" }, { "body", "Hi" } }));
        // Approved, the fields no longer change.
        card->setSubject(QStringLiteral("Later"));
        EXPECT_EQ(card->subject(), QStringLiteral("New"));
    }
}

TEST_F(ConversationPanelViewModelTest, CardDecisionsWaitWhileAnAnswerLoads)
{
    reachPendingApproval();
    answerWith({ script({ delta("x") }, EventStreamScript::End::Hold) });
    auto running = viewModel.generateResponse();
    ASSERT_TRUE(viewModel.isLoading());
    ASSERT_TRUE(settle([&] { return lastContent() == QStringLiteral("x"); }));
    ToolApprovalCardModel *card = viewModel.cardModel(QStringLiteral("a1"));
    EXPECT_FALSE(card->canDecide());
    card->approve();
    card->deny();
    viewModel.approveToolApproval(*conversation()->pendingToolApproval());
    viewModel.denyToolApproval(QStringLiteral("a1"));
    EXPECT_EQ(conversation()->pendingToolApproval()->approvalId, QStringLiteral("a1"));
    viewModel.stopGenerating();
    EXPECT_TRUE(card->canDecide());
    EXPECT_TRUE(settle([&] { return running.isReady(); }));
    EXPECT_EQ(backend.requests(streamPath).size(), 1);
}

TEST_F(ConversationPanelViewModelTest, ADecisionOnAnApprovalNotPendingHereChangesAndSendsNothing)
{
    reachPendingApproval();
    Conversation *first = conversation();
    const QList<AIModelMessage> history = first->sdkMessages();
    viewModel.startNewConversation();
    viewModel.denyToolApproval(QStringLiteral("a1"));
    viewModel.approveToolApproval(*first->pendingToolApproval());
    EXPECT_TRUE(conversation()->sdkMessages().isEmpty());
    EXPECT_EQ(first->sdkMessages(), history);
    EXPECT_TRUE(first->pendingToolApproval());
    EXPECT_FALSE(test::waitUntil([&] { return !backend.requests(streamPath).isEmpty(); }, 500));
    EXPECT_FALSE(viewModel.isLoading());
}

TEST_F(ConversationPanelViewModelTest, DenyByTheCardAnswersAndContinues)
{
    reachPendingApproval();
    answerWith({ script({ delta("Cancelled it"), completed() }) });
    viewModel.cardModel(QStringLiteral("a1"))->deny();
    ASSERT_TRUE(settle([&] { return lastContent() == QStringLiteral("Cancelled it") && !viewModel.isLoading(); }));
    EXPECT_EQ(conversation()->messages()[1].toolApproval->status, ToolApprovalStatus::Denied);
    const QJsonObject part = sentHistories()[0].last().toObject().value("content").toArray().first().toObject();
    EXPECT_EQ(part.value("reason").toString(), QStringLiteral("User denied the action"));
}

TEST_F(ConversationPanelViewModelTest, AnErrorEventShowsWhileLaterDeltasStillArrive)
{
    answerWith({ script({ delta("a"), "event: error\ndata: {\"message\":\"Rate limited\"}\n\n",
        "event: tool.failed\ndata: {\"message\":\"Tool broke\"}\n\n", delta("b"), completed() }) });
    send(QStringLiteral("go"));
    EXPECT_EQ(lastContent(), QStringLiteral("ab"));
    EXPECT_EQ(viewModel.errorMessage(), QStringLiteral("Tool broke"));
    EXPECT_FALSE(viewModel.isLoading());
}

struct FailureCase {
    const char *name;
    EventStreamScript script;
    const char *keptText;
    bool mayEndNormally = false; // a cut right after the data can arrive as a normal end
};

class StreamFailureTest : public ConversationPanelViewModelTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(StreamFailureTest, TheErrorGoesToTheBannerAndReceivedTextStays)
{
    answerWith({ GetParam().script });
    send(QStringLiteral("go"));
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_EQ(lastContent(), QString::fromUtf8(GetParam().keptText));
    if (!GetParam().mayEndNormally || !viewModel.errorMessage().isEmpty()) {
        EXPECT_FALSE(viewModel.errorMessage().isEmpty());
        EXPECT_FALSE(reporter.events().isEmpty());
    }
}

EventStreamScript withStatus(int status)
{
    EventStreamScript s;
    s.status = status;
    s.then("{\"error\":\"Unauthorized\"}");
    return s;
}

INSTANTIATE_TEST_SUITE_P(Failures, StreamFailureTest,
    ::testing::Values(FailureCase { "Unauthorized", withStatus(401), "" },
        FailureCase { "DroppedConnection", script({ delta("part") }, EventStreamScript::End::Abort), "part", true },
        FailureCase { "NotJson", script({ delta("kept"), "event: message.delta\ndata: {not json\n\n" }), "kept" },
        FailureCase { "ApprovalInputOfTheWrongShape",
            script({ delta("kept"), "event: tool.approval_requested\ndata: {\"approvalId\":5}\n\n" }), "kept" },
        FailureCase { "OverlongLine",
            script({ delta("kept"), "data: " + QByteArray(17 * 1024 * 1024, 'x') }, EventStreamScript::End::Hold),
            "kept" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConversationPanelViewModelTest, NoTokenFailsBeforeAnAssistantMessageIsAdded)
{
    tokens.token.reset();
    send(QStringLiteral("go"));
    EXPECT_EQ(conversation()->messages().size(), 1);
    EXPECT_TRUE(viewModel.errorMessage().contains(QStringLiteral("Authentication required")))
        << viewModel.errorMessage().toStdString();
    EXPECT_FALSE(viewModel.isLoading());
}

TEST_F(ConversationPanelViewModelTest, StopKeepsThePartialAnswerSilentlyAndANewResponseIsTheOnlyStream)
{
    EventStreamScript slow = script({ delta("par") }, EventStreamScript::End::Hold);
    slow.then(delta("LATE"), 1500ms);
    answerWith({ slow, script({ delta("new"), completed() }) });
    viewModel.setInputMessage(QStringLiteral("go"));
    auto first = viewModel.sendMessage();
    ASSERT_TRUE(settle([&] { return lastContent() == QStringLiteral("par"); }));
    Message partial = conversation()->messages().constLast();
    // generateResponse() while loading starts nothing.
    auto refused = viewModel.generateResponse();
    EXPECT_TRUE(refused.isReady());

    viewModel.stopGenerating();
    EXPECT_FALSE(viewModel.isLoading());
    auto second = viewModel.generateResponse();
    EXPECT_TRUE(viewModel.isLoading());
    // The stopped task ends while the new one runs: loading stays on until the new one ends.
    ASSERT_TRUE(settle([&] { return first.isReady(); }));
    EXPECT_TRUE(viewModel.isLoading() || second.isReady());
    ASSERT_TRUE(settle([&] { return second.isReady(); }));
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_EQ(viewModel.errorMessage(), QString());
    EXPECT_TRUE(reporter.events().isEmpty());
    const QList<Message> messages = conversation()->messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[1].content, QStringLiteral("par"));
    EXPECT_EQ(messages[2].content, QStringLiteral("new"));
    EXPECT_EQ(backend.requests(streamPath).size(), 2);
    // Nothing of the stopped stream arrives later.
    EXPECT_FALSE(test::waitUntil([&] { return conversation()->messages()[1].content != QStringLiteral("par"); }, 2000));
}

TEST_F(ConversationPanelViewModelTest, EventsGoToTheConversationTheAnswerStartedFor)
{
    EventStreamScript s = script({ delta("a") });
    s.then(delta("b"), 400ms).then(approvalEvent("a9", "SOME_TOOL", "{}")).then(completed());
    answerWith({ s });
    viewModel.setInputMessage(QStringLiteral("go"));
    auto running = viewModel.sendMessage();
    Conversation *started = conversation();
    ASSERT_TRUE(settle([&] { return started->messages().size() == 2 && lastContent() == QStringLiteral("a"); }));
    Conversation *other = store.createConversation();
    viewModel.setConversation(other);
    ASSERT_TRUE(settle([&] { return running.isReady(); }));
    EXPECT_TRUE(other->messages().isEmpty());
    EXPECT_EQ(started->messages()[1].content, QStringLiteral("ab"));
    EXPECT_EQ(started->messages()[1].toolApproval->approvalId, QStringLiteral("a9"));
}

TEST_F(ConversationPanelViewModelTest, AnApprovalOnlyAnswerIsNotThinkingOnceLoadingEnds)
{
    EventStreamScript s = script({});
    s.then(approvalEvent("a2", "SOME_TOOL", "{\"x\":1}"), 300ms).then(completed());
    answerWith({ s });
    viewModel.setInputMessage(QStringLiteral("go"));
    auto running = viewModel.sendMessage();
    ASSERT_TRUE(settle([&] { return conversation()->messages().size() == 2; }));
    EXPECT_TRUE(viewModel.isThinking(conversation()->messages()[1]));
    EXPECT_FALSE(viewModel.isThinking(conversation()->messages()[0]));
    ASSERT_TRUE(settle([&] { return running.isReady(); }));
    const Message answer = conversation()->messages()[1];
    EXPECT_TRUE(answer.content.isEmpty());
    EXPECT_TRUE(answer.toolApproval);
    EXPECT_FALSE(viewModel.isThinking(answer));
}

TEST_F(ConversationPanelViewModelTest, ShowMostRecentConversation)
{
    Conversation *shown = conversation();
    viewModel.setInputMessage(QStringLiteral("draft"));
    viewModel.setErrorMessage(QStringLiteral("old error"));
    viewModel.showMostRecentConversation();
    EXPECT_EQ(conversation(), shown);
    EXPECT_EQ(viewModel.inputMessage(), QStringLiteral("draft"));
    EXPECT_EQ(viewModel.errorMessage(), QStringLiteral("old error"));

    clock.advance(1s);
    Conversation *newer = store.createConversation();
    viewModel.showMostRecentConversation();
    EXPECT_EQ(conversation(), newer);
    EXPECT_EQ(viewModel.inputMessage(), QString());
    EXPECT_EQ(viewModel.errorMessage(), QString());
}

TEST_F(ConversationPanelViewModelTest, SignOutForgetsEveryConversation)
{
    answerWith({ script({ delta("secret mail") }, EventStreamScript::End::Hold) });
    viewModel.setInputMessage(QStringLiteral("read my mail"));
    auto running = viewModel.sendMessage();
    ASSERT_TRUE(settle([&] { return lastContent() == QStringLiteral("secret mail"); }));
    viewModel.setInputMessage(QStringLiteral("typed"));
    viewModel.setErrorMessage(QStringLiteral("error"));
    viewModel.resetForSignOut();
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_EQ(viewModel.inputMessage(), QString());
    EXPECT_EQ(viewModel.errorMessage(), QString());
    ASSERT_EQ(store.conversations().size(), 1);
    EXPECT_EQ(store.conversations()[0], conversation());
    EXPECT_TRUE(conversation()->messages().isEmpty());
    EXPECT_TRUE(settle([&] { return running.isReady(); }));
    EXPECT_TRUE(conversation()->messages().isEmpty());
}

TEST_F(ConversationPanelViewModelTest, StartNewConversationStopsAndEmpties)
{
    answerWith({ script({ delta("x") }, EventStreamScript::End::Hold) });
    viewModel.setInputMessage(QStringLiteral("go"));
    auto running = viewModel.sendMessage();
    ASSERT_TRUE(settle([&] { return lastContent() == QStringLiteral("x"); }));
    Conversation *old = conversation();
    viewModel.setInputMessage(QStringLiteral("more"));
    viewModel.startNewConversation();
    EXPECT_NE(conversation(), old);
    EXPECT_EQ(store.conversations().first(), conversation());
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_EQ(viewModel.inputMessage(), QString());
    EXPECT_TRUE(settle([&] { return running.isReady(); }));
    EXPECT_TRUE(reporter.events().isEmpty());
}

} // namespace
} // namespace lirwen
