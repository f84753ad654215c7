#include "backend/ConversationEventParser.h"

#include "backend/APIClientError.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

using Kind = ConversationStreamEvent::Kind;

struct Outcome {
    QList<ConversationStreamEvent> events;
    bool decodingFailed = false;
};

// Runs lines through a parser as the client does, the end of the body included.
Outcome run(const QStringList &lines)
{
    Outcome out;
    ConversationEventParser parser;
    try {
        for (const QString &line : lines)
            if (auto e = parser.handleLine(line))
                out.events << *e;
        if (auto e = parser.finish())
            out.events << *e;
    } catch (const ConversationDecodingError &) {
        out.decodingFailed = true;
    }
    return out;
}

} // namespace

TEST(ConversationEventParserTest, DeltaIsDeliveredAtItsDataLine)
{
    ConversationEventParser parser;
    EXPECT_FALSE(parser.handleLine(QStringLiteral("event: message.delta")));
    const auto event = parser.handleLine(QStringLiteral("data: {\"text\":\"Hi\"}"));
    ASSERT_TRUE(event);
    EXPECT_EQ(*event, ConversationStreamEvent::messageDelta(QStringLiteral("Hi")));
}

TEST(ConversationEventParserTest, LineRules)
{
    const ConversationStreamEvent completed = ConversationStreamEvent::messageCompleted();
    const struct {
        const char *name;
        QStringList lines;
        QList<ConversationStreamEvent> events;
        bool decodingFailed;
    } cases[] = {
        { "data without event is dropped at the empty line", { QStringLiteral("data: {\"text\":\"a\"}"), QString() },
            {}, false },
        { "stray data line joins the next event's data",
            { QStringLiteral("data: x"), QStringLiteral("event: message.delta"),
                QStringLiteral("data: {\"text\":\"a\"}") },
            {}, true },
        { "a replaced event name is never dispatched",
            { QStringLiteral("event: other"), QStringLiteral("event: message.completed"), QString() }, { completed },
            false },
        { "pending event at the end of the body", { QStringLiteral("event: message.completed") }, { completed },
            false },
        { "event then empty line gives empty data", { QStringLiteral("event: message.delta"), QString() }, {}, true },
        { "unknown events are ignored",
            { QStringLiteral("event: ping"), QStringLiteral("data: {}"), QStringLiteral("event: message.completed"),
                QStringLiteral("data: x") },
            { completed }, false },
        { "no blank after colons, blanks around data",
            { QStringLiteral("event:message.delta"), QStringLiteral("data:   {\"text\":\"b\"}  \r") },
            { ConversationStreamEvent::messageDelta(QStringLiteral("b")) }, false },
        { "blank before data is another field",
            { QStringLiteral("event: message.delta"), QStringLiteral(" data: {\"text\":\"c\"}") }, {}, true },
        { "empty event name matches nothing",
            { QStringLiteral("event:"), QStringLiteral("data: {\"text\":\"d\"}"), QString() }, {}, false },
        { "comments and other fields are ignored",
            { QStringLiteral(": keep-alive"), QStringLiteral("id: 4"), QStringLiteral("retry: 10"),
                QStringLiteral("event: message.completed"), QStringLiteral("data:") },
            { completed }, false },
        { "tool failure and error",
            { QStringLiteral("event: tool.failed"), QStringLiteral("data: {\"message\":\"no\"}"),
                QStringLiteral("event: error"), QStringLiteral("data: {\"message\":\"bad\"}") },
            { ConversationStreamEvent::toolFailed(QStringLiteral("no")),
                ConversationStreamEvent::error(QStringLiteral("bad")) },
            false },
        { "invalid JSON", { QStringLiteral("event: error"), QStringLiteral("data: {nope") }, {}, true },
        { "wrong field type", { QStringLiteral("event: message.delta"), QStringLiteral("data: {\"text\":5}") }, {},
            true },
        { "approval without toolCallId",
            { QStringLiteral("event: tool.approval_requested"),
                QStringLiteral("data: {\"approvalId\":\"a\",\"toolName\":\"t\",\"input\":{}}") },
            {}, true },
        { "messages with a bad element",
            { QStringLiteral("event: response.messages"),
                QStringLiteral("data: {\"messages\":[{\"role\":\"tool\"}]}") },
            {}, true },
    };
    for (const auto &c : cases) {
        const Outcome out = run(c.lines);
        EXPECT_EQ(out.events, c.events) << c.name;
        EXPECT_EQ(out.decodingFailed, c.decodingFailed) << c.name;
    }
}

TEST(ConversationEventParserTest, ApprovalCarriesCompactInputAndPendingStatus)
{
    const Outcome out = run({ QStringLiteral("event: tool.approval_requested"),
        QStringLiteral("data: {\"approvalId\":\"ap1\",\"toolCallId\":\"c1\",\"toolName\":\"send_email\","
                       "\"input\":{ \"to\" : [ \"a@b.c\" ], \"n\": 9007199254740993 }}") });
    ASSERT_EQ(out.events.size(), 1);
    const ToolApproval &a = *out.events[0].approval;
    EXPECT_EQ(a.approvalId, QStringLiteral("ap1"));
    EXPECT_EQ(a.toolCallId, QStringLiteral("c1"));
    EXPECT_EQ(a.toolName, QStringLiteral("send_email"));
    EXPECT_EQ(a.inputJSONString, QStringLiteral("{\"n\":9007199254740993,\"to\":[\"a@b.c\"]}"));
    EXPECT_EQ(a.status, ToolApprovalStatus::Pending);
}

TEST(ConversationEventParserTest, ResponseMessagesAreRead)
{
    const Outcome out = run({ QStringLiteral("event: response.messages"),
        QStringLiteral(
            "data: {\"messages\":[{\"role\":\"assistant\",\"content\":[{\"type\":\"text\",\"text\":\"ok\"}]}]}") });
    ASSERT_EQ(out.events.size(), 1);
    ASSERT_EQ(out.events[0].messages.size(), 1);
    EXPECT_EQ(out.events[0].messages[0].role, QStringLiteral("assistant"));
}

TEST(ServerSentEventLineSplitterTest, LinesArriveInPiecesAndTheLastMayBeCut)
{
    ServerSentEventLineSplitter splitter;
    EXPECT_TRUE(splitter.append("event: mess").isEmpty());
    EXPECT_EQ(splitter.append("age.delta\r\ndata: {\"text\":\"\xc3"),
        (QStringList { QStringLiteral("event: message.delta\r") }));
    EXPECT_EQ(
        splitter.append("\xa9\"}\n\n"), (QStringList { QStringLiteral("data: {\"text\":\"\u00e9\"}"), QString() }));
    EXPECT_TRUE(splitter.append("data: cut").isEmpty());
    EXPECT_EQ(splitter.finish(), QStringLiteral("data: cut"));
    EXPECT_FALSE(splitter.finish());
}

TEST(ServerSentEventLineSplitterTest, EndlessLineIsRefusedAsTooLarge)
{
    ServerSentEventLineSplitter splitter;
    const QByteArray chunk(1024 * 1024, 'x');
    std::optional<APIClientError> refused;
    try {
        for (int i = 0; i < 20; ++i)
            splitter.append(chunk);
    } catch (const APIClientError &e) {
        refused = e;
    }
    ASSERT_TRUE(refused);
    ASSERT_TRUE(refused->cause());
    EXPECT_TRUE(refused->cause()->isURLError(PlatformError::DataLengthExceedsMaximum));
}
