#include "BackendTestSupport.h"
#include "backend/ConversationAPIClient.h"
#include "support/FakeEventStream.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString streamPath = QStringLiteral("/conversation/stream");
const QUuid conversationId = QUuid::fromString(QStringLiteral("{3f2c1a9e-8b7d-4c6e-9a5b-1d2e3f4a5b6c}"));

// Everything one stream delivered and how it ended.
struct Read {
    QList<ConversationStreamEvent> events;
    enum class End { Normal, ApiError, DecodingError, Cancelled, NotStarted } end = End::Normal;
    std::optional<APIClientError> apiError;
};

QCoro::Task<Read> readAll(QCoro::Task<std::unique_ptr<ConversationEventStream>> start, int stopAfter = -1)
{
    Read read;
    std::unique_ptr<ConversationEventStream> stream;
    try {
        stream = co_await std::move(start);
    } catch (const APIClientError &e) {
        read.end = Read::End::NotStarted;
        read.apiError = e;
        co_return read;
    }
    try {
        while (auto event = co_await stream->next()) {
            read.events << *event;
            if (int(read.events.size()) == stopAfter) {
                stream.reset(); // the consumer stops reading
                co_return read;
            }
        }
    } catch (const APIClientError &e) {
        read.end = Read::End::ApiError;
        read.apiError = e;
    } catch (const ConversationDecodingError &) {
        read.end = Read::End::DecodingError;
    } catch (const CancellationError &) {
        read.end = Read::End::Cancelled;
    }
    co_return read;
}

class ConversationStreamTest : public BackendTest {
protected:
    ConversationAPIClient client(std::chrono::milliseconds timeout = APIHTTPClient::defaultTimeout)
    {
        return ConversationAPIClient(http(timeout), &provider);
    }
    Read stream(EventStreamScript script, int stopAfter = -1)
    {
        backend.setHandler(streamPath, eventStreamHandler(std::move(script)));
        const QList<AIModelMessage> history { AIModelMessage {
            QStringLiteral("user"), JSONValue::string(QStringLiteral("Hi")) } };
        return runTask(readAll(client().streamConversation(conversationId, history), stopAfter));
    }
    FakeTokenProvider provider { QStringLiteral("tok") };
};

} // namespace

TEST_F(ConversationStreamTest, RequestCarriesTheConversationAndItsHistory)
{
    const Read read = stream(EventStreamScript().event("message.completed", ""));
    EXPECT_EQ(read.end, Read::End::Normal);
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok"));
    EXPECT_EQ(request.header("Accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(QStringLiteral("conversationId")).toString(),
        QStringLiteral("3F2C1A9E-8B7D-4C6E-9A5B-1D2E3F4A5B6C"));
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray(),
        (QJsonArray { QJsonObject { { QStringLiteral("role"), QStringLiteral("user") },
            { QStringLiteral("content"), QStringLiteral("Hi") } } }));
}

TEST_F(ConversationStreamTest, EveryEventKindArrivesInOrder)
{
    const Read read
        = stream(EventStreamScript()
                     .event("message.delta", R"({"text":"Hel"})")
                     .event("message.delta", R"({"text":"lo"})", 20ms)
                     .event("tool.approval_requested",
                         R"({"approvalId":"a1","toolCallId":"c1","toolName":"send_email","input":{"to":"x@y.z"}})")
                     .event("response.messages", R"({"messages":[{"role":"assistant","content":"Hello"}]})")
                     .event("tool.failed", R"({"message":"Calendar unavailable"})")
                     .event("ping", "{}")
                     .event("error", R"({"message":"Rate limited"})")
                     .event("message.completed", "", 20ms));
    EXPECT_EQ(read.end, Read::End::Normal);
    ASSERT_EQ(read.events.size(), 7);
    EXPECT_EQ(read.events[0], ConversationStreamEvent::messageDelta(QStringLiteral("Hel")));
    EXPECT_EQ(read.events[1], ConversationStreamEvent::messageDelta(QStringLiteral("lo")));
    EXPECT_EQ(read.events[2].approval->inputJSONString, QStringLiteral("{\"to\":\"x@y.z\"}"));
    EXPECT_EQ(read.events[3].messages.value(0).role, QStringLiteral("assistant"));
    EXPECT_EQ(read.events[4], ConversationStreamEvent::toolFailed(QStringLiteral("Calendar unavailable")));
    EXPECT_EQ(read.events[5], ConversationStreamEvent::error(QStringLiteral("Rate limited")));
    EXPECT_EQ(read.events[6], ConversationStreamEvent::messageCompleted());
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(ConversationStreamTest, BodyCutMidLineStillDispatchesTheLastEvent)
{
    const Read read = stream(EventStreamScript().then("event: message.delta\ndata: {\"te").then("xt\":\"ok\"}", 20ms));
    EXPECT_EQ(read.end, Read::End::Normal);
    EXPECT_EQ(
        read.events, (QList<ConversationStreamEvent> { ConversationStreamEvent::messageDelta(QStringLiteral("ok")) }));
}

TEST_F(ConversationStreamTest, FailuresEndTheStreamAndAreReported)
{
    struct Case {
        const char *name;
        EventStreamScript script;
        Read::End end;
        int eventsBefore;
    };
    const Case cases[] = {
        { "status 500", EventStreamScript { 500, { { 0ms, "event: message.completed\n\n" } } }, Read::End::ApiError,
            0 },
        { "undecodable data",
            EventStreamScript().event("message.delta", R"({"text":"a"})").event("message.delta", "{nope"),
            Read::End::DecodingError, 1 },
    };
    for (const Case &c : cases) {
        const int reportsBefore = int(reporter.events().size());
        const Read read = stream(c.script);
        EXPECT_EQ(read.end, c.end) << c.name;
        EXPECT_EQ(read.events.size(), c.eventsBefore) << c.name;
        ASSERT_EQ(reporter.events().size(), reportsBefore + 1) << c.name;
        const auto report = reporter.events().last();
        EXPECT_EQ(tag(report, "api_stage"), QStringLiteral("stream_response")) << c.name;
        EXPECT_EQ(tag(report, "api_error_type"), QStringLiteral("stream_failed")) << c.name;
        EXPECT_EQ(tag(report, "api_endpoint"), streamPath) << c.name;
    }
}

TEST_F(ConversationStreamTest, ConnectionCutMidStreamDeliversWhatArrivedAndEnds)
{
    // Qt 6.4 reports a body cut short of its announced length as a lost connection, or, when the
    // close arrives together with the data, as a normal end: both are an end, never a hang.
    const Read read = stream(EventStreamScript {
        200, { { 0ms, "event: message.delta\ndata: {\"text\":\"a\"}\n" } }, EventStreamScript::End::Abort });
    EXPECT_EQ(
        read.events, (QList<ConversationStreamEvent> { ConversationStreamEvent::messageDelta(QStringLiteral("a")) }));
    if (read.end == Read::End::ApiError) {
        ASSERT_TRUE(read.apiError->cause());
        EXPECT_TRUE(read.apiError->cause()->isOffline());
        EXPECT_EQ(tag(onlyReport(), "api_stage"), QStringLiteral("stream_response"));
    } else {
        EXPECT_EQ(read.end, Read::End::Normal);
    }
}

TEST_F(ConversationStreamTest, Status500HasTheStreamMessage)
{
    const Read read = stream(EventStreamScript { 500, {} });
    ASSERT_TRUE(read.apiError);
    EXPECT_EQ(read.apiError->kind(), APIClientError::Kind::HttpError);
    EXPECT_EQ(read.apiError->statusCode(), 500);
    EXPECT_EQ(read.apiError->detail(), QStringLiteral("Conversation stream failed"));
}

TEST_F(ConversationStreamTest, CompletedEventDoesNotEndAHeldStream)
{
    backend.setHandler(streamPath,
        eventStreamHandler(
            EventStreamScript { 200, { { 0ms, "event: message.completed\ndata:\n" } }, EventStreamScript::End::Hold }));
    std::unique_ptr<ConversationEventStream> stream = runTask(client().streamConversation(conversationId, {}));
    const auto first = runTask(stream->next());
    EXPECT_EQ(first, ConversationStreamEvent::messageCompleted());
    EXPECT_FALSE(waitUntil([&] { return stream->isFinished(); }, 300));
    stream->cancel();
    EXPECT_TRUE(stream->isFinished());
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(ConversationStreamTest, ConsumerStoppingAbortsTheRequestWithoutAReport)
{
    const EventStreamScript script { 200,
        { { 0ms, "event: message.delta\ndata: {\"text\":\"a\"}\n" },
            { 2000ms, "event: message.delta\ndata: {\"text\":\"b\"}\n" } },
        EventStreamScript::End::Hold };
    const Read read = stream(script, 1);
    EXPECT_EQ(read.events.size(), 1);
    // The server, which would hold the stream open, sees the request closed.
    EXPECT_TRUE(waitUntil([&] { return *script.closedByClient == 1; }, 1000));
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(ConversationStreamTest, IdleStreamTimesOutAsANetworkError)
{
    backend.setHandler(streamPath, eventStreamHandler(EventStreamScript { 200, {}, EventStreamScript::End::Hold }));
    const Read read = runTask(readAll(client(200ms).streamConversation(conversationId, {})));
    EXPECT_EQ(read.end, Read::End::ApiError);
    ASSERT_TRUE(read.apiError && read.apiError->cause());
    EXPECT_TRUE(read.apiError->cause()->isURLError(PlatformError::TimedOut));
}

TEST_F(ConversationStreamTest, NoTokenFailsBeforeSending)
{
    FakeTokenProvider none { std::nullopt };
    ConversationAPIClient withoutToken(http(), &none);
    const Read read = runTask(readAll(withoutToken.streamConversation(conversationId, {})));
    EXPECT_EQ(read.end, Read::End::NotStarted);
    EXPECT_EQ(read.apiError->statusCode(), 401);
    EXPECT_EQ(read.apiError->detail(), QStringLiteral("Authentication required"));
    EXPECT_TRUE(backend.requests().isEmpty());

    ConversationAPIClient providerGone(http(), nullptr);
    EXPECT_EQ(runTask(readAll(providerGone.streamConversation(conversationId, {}))).apiError->statusCode(), 401);
}

TEST_F(ConversationStreamTest, UnwritableHistoryFailsAsAnEncodingError)
{
    const QList<AIModelMessage> history { AIModelMessage {
        QStringLiteral("user"), JSONValue::number(std::numeric_limits<double>::quiet_NaN()) } };
    const Read read = runTask(readAll(client().streamConversation(conversationId, history)));
    EXPECT_EQ(read.end, Read::End::NotStarted);
    EXPECT_TRUE(read.apiError->detail().startsWith(QStringLiteral("Failed to encode request: ")));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(tag(onlyReport(), "api_stage"), QStringLiteral("encode_request"));
}

// What a conversation answer may send: the whole body, one event and the data lines waiting
// for their event are bounded; past a bound the stream ends with the clear error, and a body
// past its limit is not read on.
struct OversizeCase {
    const char *name;
    FakeReply reply;
    bool stopsTheTransfer; // the body is long enough to show the client left before its end
    friend void PrintTo(const OversizeCase &c, std::ostream *os) { *os << c.name; }
};

const OversizeCase oversizeCases[] = {
    { "wholeAnswer",
        FakeReply::flood({}, "event: ping\ndata: {\"pad\":\"" + QByteArray(1000, 'x') + "\"}\n\n",
            ConversationEventStream::maxAnswerBytes + (64 << 20)),
        true },
    { "oneEvent",
        FakeReply::flood(
            "event: message.delta\ndata: {\"text\":\"", "word ", 2 * ConversationEventParser::maxEventBytes),
        false },
    { "dataWaitingForItsEvent",
        FakeReply::flood({}, "data: " + QByteArray(1000, 'x') + "\n", 2 * ConversationEventParser::maxEventBytes),
        false },
};

class ConversationOversizeTest : public ConversationStreamTest, public ::testing::WithParamInterface<OversizeCase> { };

TEST_P(ConversationOversizeTest, EndsTheStreamWithTheClearError)
{
    const OversizeCase &c = GetParam();
    FakeReply reply = c.reply;
    reply.contentType = "text/event-stream";
    backend.setReply(streamPath, reply);
    const QList<AIModelMessage> history { AIModelMessage {
        QStringLiteral("user"), JSONValue::string(QStringLiteral("Hi")) } };
    const Read read = runTask(readAll(client().streamConversation(conversationId, history)));
    EXPECT_TRUE(read.events.isEmpty());
    ASSERT_EQ(read.end, Read::End::ApiError) << int(read.end);
    EXPECT_EQ(read.apiError->kind(), APIClientError::Kind::NetworkError);
    EXPECT_EQ(read.apiError->message(), QStringLiteral("The answer from the server is too large."));
    ASSERT_TRUE(read.apiError->cause());
    EXPECT_TRUE(read.apiError->cause()->isURLError(PlatformError::DataLengthExceedsMaximum));
    EXPECT_EQ(tag(onlyReport(), "api_stage"), QStringLiteral("stream_response"));
    if (c.stopsTheTransfer) {
        ASSERT_TRUE(waitUntil([&] { return reply.tally->ended; }));
        EXPECT_TRUE(reply.tally->clientLeft) << "the stream stops reading";
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, ConversationOversizeTest, ::testing::ValuesIn(oversizeCases),
    [](const auto &info) { return std::string(info.param.name); });
