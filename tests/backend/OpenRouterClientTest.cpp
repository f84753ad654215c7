#include "backend/OpenRouterClient.h"

#include "ChatTestSupport.h"
#include "app/BuildSettings.h"
#include "support/FakeBackend.h"
#include "support/FakeRoutingService.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;
using Reply = FakeReply;

namespace {

const QString apiKey = QStringLiteral("sk-or-secret-key");
const QString logPrefix = QStringLiteral("[OpenRouterClient] [complete(messages:model:apiKey:providerOnly:)] ");

QJsonObject json(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// A session whose every answer is a finished reply without an HTTP status.
class NonHTTPSession final : public QNetworkAccessManager {
    class Reply final : public QNetworkReply {
    public:
        explicit Reply(QObject *parent)
            : QNetworkReply(parent)
        {
            open(QIODevice::ReadOnly);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    setFinished(true);
                    emit finished();
                },
                Qt::QueuedConnection);
        }
        void abort() override { }
        qint64 readData(char *, qint64) override { return -1; }
    };

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &, QIODevice *) override { return new Reply(this); }
};

class OpenRouterClientTest : public ::testing::Test {
protected:
    OpenRouterClient client(OpenRouterClient::Limits limits = {})
    {
        return OpenRouterClient(&session, service.endpoint(), clock, limits);
    }
    RunningChat start(const OpenRouterClient &c, CancellationToken token = {})
    {
        const QList<OpenRouterMessage> messages { { OpenRouterMessage::Role::System, QStringLiteral("Fix the text.") },
            { OpenRouterMessage::Role::User, QStringLiteral("teh text") } };
        return RunningChat(c.complete(
            messages, QStringLiteral("openai/gpt-oss-120b"), apiKey, QStringList { QStringLiteral("Groq") }, token));
    }
    ChatOutcome call(OpenRouterClient::Limits limits = {}) { return start(client(limits)).finish(); }

    // Lines of one log message (not of a longer message that begins with it).
    QList<QString> lines(const QString &message) const
    {
        QList<QString> out;
        for (const auto &line : log.lines()) {
            if (!line.text.startsWith(logPrefix + message))
                continue;
            const QString rest = line.text.mid(logPrefix.size() + message.size());
            if (rest.isEmpty() || (rest.startsWith(u' ') && rest.section(u' ', 1, 1).contains(u'=')))
                out.append(line.text);
        }
        return out;
    }
    // Moves the clock until the next attempt was sent; false when it went out early or not at all.
    bool waitsExactly(std::chrono::milliseconds wait, int requestsBefore)
    {
        if (!waitUntil([&] { return clock.pendingSleeps() == 1; }))
            return false;
        clock.advance(wait - 1ms);
        QCoreApplication::processEvents();
        if (service.requestCount() != requestsBefore)
            return false;
        clock.advance(1ms);
        return waitUntil([&] { return service.requestCount() == requestsBefore + 1; });
    }

    FakeRoutingService service;
    QNetworkAccessManager session;
    ManualClock clock;
    RecordingSystemLog log;
};

} // namespace

TEST_F(OpenRouterClientTest, SendsTheRequestOnceAndReturnsTheTextUnchanged)
{
    service.queue(FakeRoutingService::completion(QStringLiteral(" The text.\n")));
    const ChatOutcome out = call();
    ASSERT_TRUE(out.text) << (out.error ? out.error->what() : "no text");
    EXPECT_EQ(*out.text, QStringLiteral(" The text.\n"));

    ASSERT_EQ(service.requestCount(), 1);
    const RecordedRequest r = service.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, FakeRoutingService::path);
    EXPECT_EQ(r.header("Authorization"), "Bearer " + apiKey.toUtf8());
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("HTTP-Referer"), BuildSettings::chatReferer().toUtf8());
    EXPECT_EQ(r.header("X-Title"), BuildSettings::chatTitle().toUtf8());
    EXPECT_FALSE(r.hasHeader("Cookie"));

    const QJsonObject body = json(r.body);
    EXPECT_EQ(body.value("model").toString(), "openai/gpt-oss-120b");
    EXPECT_EQ(body.value("temperature").toDouble(-1), 0.0);
    EXPECT_EQ(body.value("reasoning").toObject(), (QJsonObject { { "effort", "minimal" } }));
    EXPECT_EQ(body.value("provider").toObject(), (QJsonObject { { "only", QJsonArray { "Groq" } } }));
    EXPECT_EQ(body.value("messages").toArray(),
        (QJsonArray { QJsonObject { { "role", "system" }, { "content", "Fix the text." } },
            QJsonObject { { "role", "user" }, { "content", "teh text" } } }));
    EXPECT_EQ(body.keys(), (QStringList { "messages", "model", "provider", "reasoning", "temperature" }))
        << "no streaming flag, no token limit";
}

TEST_F(OpenRouterClientTest, LogsRequestAndResponseWithPrivateBodies)
{
    service.queue(FakeRoutingService::completion(QStringLiteral("fixed text")));
    ASSERT_TRUE(call().text);
    const auto request = lines(QStringLiteral("OpenRouter request"));
    ASSERT_EQ(request.size(), 1);
    EXPECT_EQ(
        request[0], logPrefix + "OpenRouter request body=<redacted> method=POST url=" + service.endpoint().toString());
    const auto response = lines(QStringLiteral("OpenRouter response"));
    ASSERT_EQ(response.size(), 1);
    EXPECT_EQ(response[0], logPrefix + "OpenRouter response attempt=1 body=<redacted> duration_s=0.000 status=200");
    for (const auto &line : log.lines()) {
        EXPECT_EQ(line.category, "network");
        EXPECT_FALSE(line.text.contains(apiKey));
        EXPECT_FALSE(line.text.contains("teh text"));
        EXPECT_FALSE(line.text.contains("fixed text"));
    }
}

TEST(OpenRouterClientBodyTest, ProviderKeyFollowsProviderOnly)
{
    struct Case {
        std::optional<QStringList> providers;
        std::optional<QJsonArray> only;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt },
        { QStringList { "Groq" }, QJsonArray { "Groq" } },
        { QStringList {}, QJsonArray {} },
    };
    for (const auto &c : cases) {
        const QJsonObject body = json(OpenRouterClient::requestBody({}, "m", c.providers));
        EXPECT_EQ(body.contains("provider"), c.only.has_value());
        if (c.only) {
            EXPECT_EQ(body.value("provider").toObject().value("only").toArray(), *c.only);
        }
        EXPECT_EQ(body.value("messages").toArray(), QJsonArray {});
    }
}

TEST(OpenRouterClientDefaultsTest, DefaultSessionKeepsNothingAndEndpointComesFromTheBuild)
{
    QNetworkAccessManager *session = OpenRouterClient::defaultSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(OpenRouterClient::defaultSession(), session) << "made once";
    EXPECT_EQ(session->cache(), nullptr);
    EXPECT_EQ(session->transferTimeout(), 0) << "each exchange keeps its own idle limit on the client's clock";
    QNetworkCookieJar *jar = session->cookieJar();
    const QUrl site(QStringLiteral("https://openrouter.ai/"));
    EXPECT_FALSE(jar->setCookiesFromUrl({ QNetworkCookie("session", "abc") }, site));
    EXPECT_TRUE(jar->cookiesForUrl(site).isEmpty());

    const QUrl endpoint = OpenRouterClient::defaultEndpoint();
    EXPECT_EQ(endpoint.toString(), BuildSettings::chatBaseURL() + "/api/v1/chat/completions");
    EXPECT_TRUE(endpoint.isValid());
}

TEST_F(OpenRouterClientTest, TransientStatusWithoutRetryAfterBacksOffOneThenTwoSeconds)
{
    service.queue(Reply::rawJson(R"({"error":{"message":"busy"}})", 429));
    service.queue(Reply::rawJson(R"({"error":{"message":"busy"}})", 429));
    service.queue(FakeRoutingService::completion(QStringLiteral("third")));
    RunningChat running = start(client());
    ASSERT_TRUE(waitsExactly(1000ms, 1));
    ASSERT_TRUE(waitsExactly(2000ms, 2));
    const ChatOutcome out = running.finish();
    ASSERT_TRUE(out.text);
    EXPECT_EQ(*out.text, "third");

    EXPECT_EQ(lines("OpenRouter request").size(), 1);
    EXPECT_EQ(lines("OpenRouter response").size(), 3);
    const auto retries = lines("OpenRouter retrying after transient status");
    ASSERT_EQ(retries.size(), 2);
    EXPECT_EQ(
        retries[0], logPrefix + "OpenRouter retrying after transient status attempt=1 retry_delay_s=1.00 status=429");
    EXPECT_EQ(
        retries[1], logPrefix + "OpenRouter retrying after transient status attempt=2 retry_delay_s=2.00 status=429");
    EXPECT_TRUE(lines("OpenRouter response")[2].contains("attempt=3"));
    const auto requests = service.requests();
    EXPECT_EQ(requests[0].body, requests[2].body) << "every attempt sends the same request";
}

TEST_F(OpenRouterClientTest, ThirdTransientFailureIsFinalWithItsOwnErrorInformation)
{
    for (const char *provider : { "first", "second", "third" })
        service.queue(
            Reply::rawJson(QByteArray(R"({"error":{"metadata":{"provider_name":")") + provider + "\"}}}", 503));
    RunningChat running = start(client());
    ASSERT_TRUE(waitsExactly(1000ms, 1));
    ASSERT_TRUE(waitsExactly(2000ms, 2));
    const ChatOutcome out = running.finish();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::HttpStatus);
    EXPECT_EQ(out.error->statusCode(), 503);
    EXPECT_EQ(out.error->info().providerName, "third");
    EXPECT_EQ(clock.pendingSleeps(), 0);
    EXPECT_EQ(lines("OpenRouter retrying after transient status").size(), 2);
}

TEST_F(OpenRouterClientTest, EveryTransientStatusIsRetried)
{
    for (int status : { 429, 502, 503, 504 }) {
        const int before = service.requestCount();
        service.queue(Reply::rawJson("{}", status));
        service.queue(FakeRoutingService::completion(QStringLiteral("ok")));
        RunningChat running = start(client());
        ASSERT_TRUE(waitsExactly(1000ms, before + 1)) << status;
        EXPECT_EQ(running.finish().text, "ok") << status;
    }
}

TEST_F(OpenRouterClientTest, OtherStatusesAreNeverRetried)
{
    for (int status : { 500, 400, 401, 404, 201 }) {
        const int before = service.requestCount();
        service.queue(Reply::rawJson(R"({"error":{"message":"no"}})", status).withRetryAfter("1"));
        const ChatOutcome out = call();
        ASSERT_TRUE(out.error) << status;
        EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::HttpStatus);
        EXPECT_EQ(out.error->statusCode(), status);
        EXPECT_EQ(out.error->info().retryAfter, "1");
        EXPECT_EQ(service.requestCount(), before + 1) << status;
    }
    EXPECT_TRUE(lines("OpenRouter retrying after transient status").isEmpty());
}

struct RetryAfterCase {
    const char *name;
    QByteArray header;
    std::optional<std::chrono::milliseconds> wait; // none: fails at once
    friend void PrintTo(const RetryAfterCase &c, std::ostream *os) { *os << c.name; }
};

class OpenRouterRetryAfterTest : public OpenRouterClientTest, public ::testing::WithParamInterface<RetryAfterCase> { };

TEST_P(OpenRouterRetryAfterTest, HeaderDecidesTheWait)
{
    const RetryAfterCase &c = GetParam();
    service.queue(Reply::rawJson("{}", 429).withRetryAfter(c.header));
    service.queue(FakeRoutingService::completion(QStringLiteral("ok")));
    RunningChat running = start(client());
    if (c.wait) {
        ASSERT_TRUE(waitsExactly(*c.wait, 1));
        EXPECT_EQ(running.finish().text, "ok");
        return;
    }
    const ChatOutcome out = running.finish();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::HttpStatus);
    EXPECT_EQ(out.error->statusCode(), 429);
    EXPECT_EQ(out.error->info().retryAfter, QString::fromLatin1(c.header.trimmed()).left(64));
    EXPECT_EQ(service.requestCount(), 1);
}

// The clock's wall time is Thursday, 1 January 2026, 12:00:00 GMT.
INSTANTIATE_TEST_SUITE_P(Cases, OpenRouterRetryAfterTest,
    ::testing::Values(RetryAfterCase { "Seconds", "1.5", 1500ms }, RetryAfterCase { "TwoSeconds", "2", 2000ms },
        RetryAfterCase { "AboveTwo", "5", std::nullopt }, RetryAfterCase { "Zero", "0", 1000ms },
        RetryAfterCase { "Negative", "-3", 1000ms }, RetryAfterCase { "NotANumber", "nan", 1000ms },
        RetryAfterCase { "Padded", "  1.5  ", 1500ms }, RetryAfterCase { "Word", "soon", std::nullopt },
        RetryAfterCase { "FutureDate", "Thu, 01 Jan 2026 12:00:02 GMT", 2000ms },
        RetryAfterCase { "FarDate", "Thu, 01 Jan 2026 12:00:03 GMT", std::nullopt },
        RetryAfterCase { "PastDate", "Thu, 01 Jan 2026 11:59:00 GMT", 1000ms },
        RetryAfterCase { "OtherDateForm", "2026-01-01T12:00:02Z", std::nullopt },
        RetryAfterCase { "LongText", QByteArray(100, 'x'), std::nullopt }),
    test::CaseName());

TEST(OpenRouterRetryDelayTest, BackoffAndInterpretation)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(OpenRouterClient::retryDelay(std::nullopt, 1, now), 1.0);
    EXPECT_EQ(OpenRouterClient::retryDelay(std::nullopt, 2, now), 2.0);
    EXPECT_EQ(OpenRouterClient::retryDelay(std::nullopt, 5, now), 2.0) << "capped";
    EXPECT_EQ(OpenRouterClient::retryDelay(std::nullopt, 0, now), 1.0) << "negative exponent taken as 0";
    EXPECT_EQ(OpenRouterClient::retryDelay(QStringLiteral(" \r\n"), 2, now), 2.0) << "blank is absent";
    EXPECT_EQ(OpenRouterClient::retryDelay(QStringLiteral("0.25"), 2, now), 0.25);
    EXPECT_EQ(OpenRouterClient::retryDelay(QStringLiteral("inf"), 1, now), std::nullopt);
    EXPECT_EQ(OpenRouterClient::retryAfterInterval(QStringLiteral("+1.5"), now), 1.5);
    EXPECT_EQ(OpenRouterClient::retryAfterInterval(QStringLiteral("1.5s"), now), std::nullopt);
    EXPECT_EQ(OpenRouterClient::retryAfterInterval(QStringLiteral("1,5"), now), std::nullopt);
    EXPECT_EQ(OpenRouterClient::retryAfterInterval(QStringLiteral("Thu, 01 Jan 2026 12:00:01 GMT"), now), 1.0);
    EXPECT_EQ(OpenRouterClient::retryAfterInterval(QStringLiteral("Thu, 01 Jan 2026 12:00:01 GMT trailing"), now),
        std::nullopt);
}

TEST(OpenRouterErrorInfoTest, MetadataFieldsAreTrimmedCutAndTypeChecked)
{
    struct Case {
        const char *name;
        QByteArray body;
        OpenRouterHTTPErrorInfo expected;
    };
    const QString long100(100, u'y');
    const Case cases[] = {
        { "NameAndNumericCode", R"({"error":{"metadata":{"provider_name":"  Groq  ","provider_code":429}}})",
            { std::nullopt, std::nullopt, "Groq", "429" } },
        { "AllThree",
            R"({"error":{"metadata":{"error_type":"rate_limit","provider_name":"Groq","provider_code":"x"}}})",
            { std::nullopt, "rate_limit", "Groq", "x" } },
        { "LongTextCut", QByteArray(R"({"error":{"metadata":{"error_type":")") + long100.toLatin1() + "\"}}}",
            { std::nullopt, long100.left(80), std::nullopt, std::nullopt } },
        { "FractionAndOtherTypes",
            R"({"error":{"metadata":{"provider_code":1.5,"provider_name":true,"error_type":"  "}}})",
            { std::nullopt, std::nullopt, std::nullopt, "1.5" } },
        { "ErrorIsAString", R"({"error":"rate limited"})", {} },
        { "MetadataIsAnArray", R"({"error":{"metadata":[1]}})", {} },
        { "TopLevelArray", R"([{"error":{"metadata":{"provider_name":"Groq"}}}])", {} },
        { "NotJSON", "Bad Gateway", {} },
        { "Empty", "", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenRouterClient::errorInfo(c.body, std::nullopt), c.expected) << c.name;

    EXPECT_EQ(OpenRouterClient::errorInfo("", QStringLiteral("  7 ")).retryAfter, "7");
    EXPECT_EQ(OpenRouterClient::errorInfo("", QStringLiteral("   ")).retryAfter, std::nullopt);
    EXPECT_EQ(OpenRouterClient::errorInfo(QByteArray(R"({"error":{"metadata":{"provider_name":")")
                      + QString(79, u'b').toUtf8() + "\U0001F600" + "z\"}}}",
                  std::nullopt)
                  .providerName,
        QString(79, u'b') + QStringLiteral("\U0001F600"))
        << "cut by characters, never inside one";
}

// The 80-character cut of the metadata and the 64-character cut of "Retry-After" fall right
// after a flag that follows an emoji, or inside a ZWJ sequence; a White_Space border goes first.
TEST(OpenRouterErrorInfoTest, CutsKeepFlagsAndSequencesWhole)
{
    const QString thumbsFlag = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const QString family
        = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString ideographicSpace = QString::fromUtf8("\xE3\x80\x80");
    auto providerName = [](const QString &name) {
        QJsonObject metadata { { QStringLiteral("provider_name"), name } };
        const QJsonObject body { { QStringLiteral("error"),
            QJsonObject { { QStringLiteral("metadata"), metadata } } } };
        return OpenRouterClient::errorInfo(QJsonDocument(body).toJson(), std::nullopt).providerName;
    };
    EXPECT_EQ(providerName(ideographicSpace + QString(78, u'b') + thumbsFlag + QStringLiteral("z")),
        QString(78, u'b') + thumbsFlag);
    EXPECT_EQ(providerName(QString(79, u'b') + family + family), QString(79, u'b') + family);
    EXPECT_EQ(OpenRouterClient::errorInfo("", QString(62, u'r') + thumbsFlag + QStringLiteral("x")).retryAfter,
        QString(62, u'r') + thumbsFlag);
}

TEST_F(OpenRouterClientTest, ErrorInformationTravelsWithTheStatus)
{
    service.queue(Reply::rawJson(R"({"error":{"metadata":{"provider_name":" Groq ","provider_code":429}}})", 401)
                      .withRetryAfter("30"));
    const ChatOutcome out = call();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error,
        OpenRouterClientError::httpStatus(
            401, { QStringLiteral("30"), std::nullopt, QStringLiteral("Groq"), QStringLiteral("429") }));
}

TEST(OpenRouterCompletionTextTest, FirstChoiceTextOrTheRightError)
{
    using Kind = OpenRouterClientError::Kind;
    struct Case {
        const char *name;
        QByteArray body;
        std::optional<QString> text;
        std::optional<Kind> error;
    };
    const Case cases[] = {
        { "String", R"({"choices":[{"message":{"content":"Hi"}}],"id":"x"})", "Hi", {} },
        { "SingleSpace", R"({"choices":[{"message":{"content":" "}}]})", " ", {} },
        { "Parts", R"({"choices":[{"message":{"content":[{"text":"Hel"},{"type":"image"},{"text":"lo"}]}}]})", "Hello",
            {} },
        { "NullPartText", R"({"choices":[{"message":{"content":[{"text":"a"},{"text":null}]}}]})", "a", {} },
        { "LaterChoicesIgnored", R"({"choices":[{"message":{"content":"one"}},{"message":{"content":"two"}}]})", "one",
            {} },
        { "NoChoices", R"({"choices":[]})", {}, Kind::EmptyCompletion },
        { "NoContent", R"({"choices":[{"message":{"role":"assistant"}}]})", {}, Kind::EmptyCompletion },
        { "NullContent", R"({"choices":[{"message":{"content":null}}]})", {}, Kind::EmptyCompletion },
        { "EmptyContent", R"({"choices":[{"message":{"content":""}}]})", {}, Kind::EmptyCompletion },
        { "NumberContent", R"({"choices":[{"message":{"content":42}}]})", {}, Kind::EmptyCompletion },
        { "PartNotAnObject", R"({"choices":[{"message":{"content":[{"text":"a"},"b"]}}]})", {}, Kind::EmptyCompletion },
        { "PartTextNumber", R"({"choices":[{"message":{"content":[{"text":"a"},{"text":1}]}}]})", {},
            Kind::EmptyCompletion },
        { "NoMessage", R"({"choices":[{"index":0}]})", {}, Kind::InvalidResponse },
        { "LaterChoiceWithoutMessage", R"({"choices":[{"message":{"content":"a"}},{}]})", {}, Kind::InvalidResponse },
        { "NoChoicesMember", R"({"id":"x"})", {}, Kind::InvalidResponse },
        { "ChoicesNull", R"({"choices":null})", {}, Kind::InvalidResponse },
        { "NotJSON", "<html>", {}, Kind::InvalidResponse },
        { "Empty", "", {}, Kind::InvalidResponse },
    };
    for (const auto &c : cases) {
        try {
            const QString text = OpenRouterClient::completionText(c.body);
            EXPECT_EQ(c.text, text) << c.name;
        } catch (const OpenRouterClientError &e) {
            EXPECT_EQ(c.error, e.kind()) << c.name;
        }
    }
}

TEST_F(OpenRouterClientTest, UndecodableOrEmptyAnswersAreNotRetried)
{
    service.queue(Reply::rawJson("<html>", 200));
    ChatOutcome out = call();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::InvalidResponse);
    service.queue(Reply::rawJson(R"({"choices":[]})", 200));
    out = call();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::EmptyCompletion);
    EXPECT_EQ(service.requestCount(), 2);
}

TEST(OpenRouterBodyPreviewTest, Forms)
{
    EXPECT_EQ(OpenRouterClient::bodyPreview(""), "<empty>");
    EXPECT_EQ(OpenRouterClient::bodyPreview("plain text"), "plain text");
    EXPECT_EQ(OpenRouterClient::bodyPreview("\"a string\""), "\"a string\"") << "a bare JSON string is text";
    EXPECT_EQ(OpenRouterClient::bodyPreview("\xff\xfe\x01"), "<3 bytes>");
    const QString pretty = OpenRouterClient::bodyPreview(R"({"b":1,"a":[true]})");
    EXPECT_LT(pretty.indexOf("\"a\""), pretty.indexOf("\"b\"")) << "sorted keys";
    EXPECT_TRUE(pretty.contains(u'\n')) << "pretty-printed";
}

TEST_F(OpenRouterClientTest, CancellingDuringTheBackoffSendsNothingMore)
{
    service.queue(Reply::rawJson("{}", 429));
    service.setReply(FakeRoutingService::completion(QStringLiteral("never")));
    CancellationToken token;
    RunningChat running = start(client(), token);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingSleeps() == 1; }));
    token.cancel();
    const ChatOutcome out = running.finish();
    EXPECT_TRUE(out.cancelled);
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_TRUE(lines("OpenRouter request failed").isEmpty());
}

TEST_F(OpenRouterClientTest, CancellingDuringTheTransferIsACancellationWithoutAnErrorLine)
{
    service.queue(Reply::stall());
    CancellationToken token;
    RunningChat running = start(client(), token);
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));
    token.cancel();
    EXPECT_TRUE(running.finish().cancelled);
    EXPECT_TRUE(lines("OpenRouter request failed").isEmpty());
    EXPECT_TRUE(lines("OpenRouter response").isEmpty());
}

TEST_F(OpenRouterClientTest, CancelledBeforeTheFirstAttemptSendsNothing)
{
    CancellationToken token;
    token.cancel();
    EXPECT_TRUE(start(client(), token).finish().cancelled);
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_EQ(lines("OpenRouter request").size(), 1);
}

TEST_F(OpenRouterClientTest, ConnectionFailureIsThrownOnceWithoutRetry)
{
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/api/v1/chat/completions").arg(closedLoopbackPort()));
    const ChatOutcome out = start(OpenRouterClient(&session, closed, clock)).finish();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::TransferFailed);
    ASSERT_TRUE(out.error->transferError());
    EXPECT_TRUE(out.error->transferError()->isURLError(PlatformError::CannotConnectToHost));
    const auto failed = lines("OpenRouter request failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains("attempt=1 duration_s=0.000 error=Could not connect to the server."));
    EXPECT_EQ(clock.pendingSleeps(), 0);
}

TEST_F(OpenRouterClientTest, DroppedConnectionIsATransferFailure)
{
    // Every connection, as Qt itself sends again once on a connection closed early.
    service.setReply(Reply::drop());
    const ChatOutcome out = call();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::TransferFailed);
    EXPECT_EQ(lines("OpenRouter request failed").size(), 1);
    EXPECT_EQ(clock.pendingSleeps(), 0);
}

TEST_F(OpenRouterClientTest, StallBeyondTheIdleLimitTimesOut)
{
    service.queue(Reply::stall());
    RunningChat running = start(client({ 200ms, 15s }));
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));
    clock.advance(199ms);
    QTest::qWait(20);
    EXPECT_FALSE(running.done());
    // The upload's last progress may land after the service has the request and start the
    // count again; a whole limit more ends it in any case (the exchange's own tests hold the
    // exact edge).
    clock.advance(200ms);
    const ChatOutcome out = running.finish();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::TransferFailed);
    ASSERT_TRUE(out.error->transferError());
    EXPECT_TRUE(out.error->transferError()->isURLError(PlatformError::TimedOut));
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_EQ(lines("OpenRouter request failed").size(), 1);
}

TEST_F(OpenRouterClientTest, SlowBodyWithinTheIdleLimitArrivesWhole)
{
    const QByteArray body = R"({"choices":[{"message":{"content":"slowly but surely"}}]})";
    service.queue(Reply::trickle(body, 40ms, 8));
    const ChatOutcome out = call({ 200ms, 15s });
    ASSERT_TRUE(out.text) << (out.error ? out.error->what() : "no text");
    EXPECT_EQ(*out.text, "slowly but surely");
}

TEST_F(OpenRouterClientTest, TransferThatKeepsTricklingEndsAtTheTotalLimit)
{
    service.queue(Reply::trickle({}, 20ms));
    // An idle limit past the total, so that only the total can end it.
    RunningChat running = start(client({ 20s, 15s }));
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));
    QTest::qWait(100);
    clock.advance(14'999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(running.done());
    clock.advance(1ms);
    const ChatOutcome out = running.finish();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::TransferFailed);
    ASSERT_TRUE(out.error->transferError());
    EXPECT_TRUE(out.error->transferError()->isURLError(PlatformError::TimedOut)) << "a time-out, not a cancellation";
    EXPECT_TRUE(lines("OpenRouter request failed")[0].contains("duration_s=15.000"));
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(OpenRouterClientTest, AnswerThatIsNotHTTPIsInvalid)
{
    NonHTTPSession nonHTTP;
    const ChatOutcome out = start(OpenRouterClient(&nonHTTP, service.endpoint(), clock)).finish();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::InvalidResponse);
    EXPECT_EQ(lines("OpenRouter response was not HTTP").size(), 1);
    EXPECT_TRUE(lines("OpenRouter response").isEmpty());
}

// An answer past the client's limit fails as a transfer failure with its own code, once and
// without a retry, as soon as it passes the limit.
TEST_F(OpenRouterClientTest, AnAnswerPastTheLimitFailsWithoutReadingOn)
{
    const Reply flood = Reply::flood(
        R"({"choices":[{"message":{"content":")", "text ", OpenRouterClient::maxAnswerBytes + (64 << 20));
    service.queue(flood);
    const ChatOutcome out = call();
    ASSERT_TRUE(out.error) << "the answer came through";
    EXPECT_EQ(out.error->kind(), OpenRouterClientError::Kind::TransferFailed);
    ASSERT_TRUE(out.error->transferError());
    EXPECT_TRUE(out.error->transferError()->isURLError(PlatformError::DataLengthExceedsMaximum));
    ASSERT_TRUE(waitUntil([&] { return flood.tally->ended; }));
    EXPECT_TRUE(flood.tally->clientLeft) << "the client stops reading";
    EXPECT_EQ(service.requestCount(), 1);
    const auto failed = lines("OpenRouter request failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains("error=The answer from the server is too large.")) << failed[0].toStdString();
}
