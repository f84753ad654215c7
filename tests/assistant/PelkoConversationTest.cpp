#include "support/FakeBackend.h"
#include "support/FakeEventStream.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::EventStreamScript;

const QByteArray emailInput = R"({"recipient_email":"a@x.org","subject":"Hi","body":"Hello"})";

EventStreamScript approvalTurn(const QByteArray &id = "a1")
{
    return EventStreamScript()
        .event("message.delta", R"({"text":"Draft ready"})")
        .event("tool.approval_requested",
            R"({"approvalId":")" + id + R"(","toolCallId":"c-)" + id + R"(","toolName":"GMAIL_SEND_EMAIL","input":)"
                + emailInput + "}")
        .event("response.messages",
            R"({"messages":[{"role":"assistant","content":[{"type":"tool-call","toolCallId":"c-)" + id
                + R"(","toolName":"GMAIL_SEND_EMAIL","input":)" + emailInput + "}]}]}")
        .event("message.completed", "{}");
}

class PelkoConversationTest : public ::testing::Test {
protected:
    // Answers the stream requests with the scripts in turn.
    void answerWith(QList<EventStreamScript> scripts)
    {
        backend.setHandler(QStringLiteral("/conversation/stream"), test::eventStreamsInTurn(std::move(scripts)));
    }
    test::ToolRun conversation(const QStringList &arguments, const QString &token = QStringLiteral("tok"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("API_BASE_URL"), backend.baseURL());
        env.insert(QStringLiteral("PELKO_ACCESS_TOKEN"), token);
        return test::runToolServing(QStringLiteral(PELKO_CONVERSATION_PATH), arguments, env);
    }
    static QList<QJsonObject> lines(const QByteArray &out)
    {
        QList<QJsonObject> objects;
        for (const QByteArray &line : out.split('\n')) {
            if (!line.isEmpty())
                objects << QJsonDocument::fromJson(line).object();
        }
        return objects;
    }
    QList<QJsonArray> sentHistories() const
    {
        return test::sentHistories(backend, QStringLiteral("/conversation/stream"));
    }

    test::FakeBackend backend;
};

TEST_F(PelkoConversationTest, AReplyAndAnApprovalEachWaitForTheirAnswer)
{
    answerWith(
        { approvalTurn(), approvalTurn("a2"), EventStreamScript().event("message.delta", R"({"text":"Sent"})") });
    const test::ToolRun run = conversation({ "--reply", "change the subject", "--approve", "Write to A" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> output = lines(run.out);
    ASSERT_GE(output.size(), 2);
    EXPECT_EQ(output[0], (QJsonObject { { "event", "message.delta" }, { "text", "Draft ready" } }));
    EXPECT_EQ(output[1].value("event").toString(), QStringLiteral("tool.approval_requested"));
    const QJsonObject last = output.last();
    const QJsonArray messages = last.value("messages").toArray();
    ASSERT_EQ(messages.size(), 5);
    EXPECT_EQ(messages[2].toObject().value("content").toString(), QStringLiteral("change the subject"));
    EXPECT_EQ(
        messages[1].toObject().value("toolApproval").toObject().value("status").toString(), QStringLiteral("denied"));
    EXPECT_EQ(
        messages[3].toObject().value("toolApproval").toObject().value("status").toString(), QStringLiteral("approved"));
    EXPECT_EQ(messages[4].toObject().value("content").toString(), QStringLiteral("Sent"));
    ASSERT_EQ(sentHistories().size(), 3);
    // The reply matched no word: the approval is refused with the reply as its reason.
    const QJsonObject refusal = sentHistories()[1][2].toObject().value("content").toArray()[0].toObject();
    EXPECT_EQ(refusal.value("reason").toString(),
        QStringLiteral("User requested changes before executing: change the subject"));
    EXPECT_TRUE(last.value("sdkMessages").isArray());
}

TEST_F(PelkoConversationTest, ApproveSendsTheCardsInput)
{
    answerWith({ approvalTurn(), EventStreamScript().event("message.delta", R"({"text":"Sent"})") });
    const test::ToolRun run = conversation({ "--approve", "Write to A" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(sentHistories().size(), 2);
    const QJsonArray second = sentHistories()[1];
    const QJsonObject toolCall = second[1].toObject().value("content").toArray()[0].toObject();
    EXPECT_EQ(toolCall.value("input").toObject(),
        (QJsonObject { { "recipient_email", "a@x.org" }, { "extra_recipients", QJsonArray() }, { "subject", "Hi" },
            { "body", "Hello" } }));
    const QJsonObject answer = second[2].toObject().value("content").toArray()[0].toObject();
    EXPECT_TRUE(answer.value("approved").toBool());
}

TEST_F(PelkoConversationTest, AFailedLastTurnExitsWithItsError)
{
    answerWith({ EventStreamScript()
                     .event("message.delta", R"({"text":"Hm"})")
                     .event("error", R"({"message":"Rate limited"})") });
    const test::ToolRun run = conversation({ "Hello" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Rate limited"))) << run.err.toStdString();
    EXPECT_FALSE(lines(run.out).isEmpty());

    const test::ToolRun noToken = conversation({ "Hello" }, QString());
    EXPECT_EQ(noToken.exitCode, 1);
    EXPECT_TRUE(noToken.err.contains(QStringLiteral("Authentication required"))) << noToken.err.toStdString();

    const test::ToolRun noApproval = conversation({ "--deny", "Hello" });
    EXPECT_EQ(noApproval.exitCode, 1);
    EXPECT_TRUE(noApproval.err.contains(QStringLiteral("No approval is pending")));
}

} // namespace
} // namespace lirwen
