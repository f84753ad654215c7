#include "backend/InferenceKeyService.h"

#include "BackendTestSupport.h"
#include "ChatTestSupport.h"
#include "backend/InferenceKeyCache.h"
#include "backend/OpenRouterClient.h"
#include "backend/OpenRouterKeyAPI.h"
#include "support/FakeRoutingService.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"

#include <QTimer>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString keysPath = QStringLiteral("/openrouter/keys");
const QString service = QStringLiteral("app.lirwen.pelko");
const QString alice = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

FakeReply keyReply(const QString &key)
{
    return FakeReply::json({ { "key", key }, { "label", "ignored" } });
}

class OpenRouterKeyAPITest : public BackendTest {
protected:
    Outcome<QString> fetch(const QString &token = QStringLiteral("access-token"))
    {
        return outcomeOf(OpenRouterKeyAPI(http()).fetchInferenceKey(token));
    }
};

} // namespace

TEST_F(OpenRouterKeyAPITest, PostsWithTheBearerTokenAndTrimsTheKey)
{
    backend.setReply(keysPath, keyReply(QStringLiteral(" sk-or-v1-abc\n")));
    const auto out = fetch();
    ASSERT_TRUE(out.value) << (out.error ? out.error->what() : "");
    EXPECT_EQ(*out.value, "sk-or-v1-abc");
    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Authorization"), "Bearer access-token");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(OpenRouterKeyAPITest, BlankKeyIsAnInvalidResponse)
{
    backend.setReply(keysPath, keyReply(QStringLiteral(" \n\t ")));
    const auto out = fetch();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::InvalidResponse);
    EXPECT_STREQ(out.error->what(), "Invalid response from server");
}

TEST_F(OpenRouterKeyAPITest, BodyWithoutKeyIsADecodingFailure)
{
    backend.setReply(keysPath, FakeReply::json({ { "token", "sk-or-v1-abc" } }));
    const auto out = fetch();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::DecodingError);
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_endpoint"), keysPath);
    EXPECT_EQ(tag(report, "api_stage"), "decode_response");
    EXPECT_FALSE(report.scope.extras.value("details").toString().contains("sk-or-v1-abc"));
}

TEST_F(OpenRouterKeyAPITest, RefusalIsReportedWithoutItsBody)
{
    backend.setReply(keysPath, FakeReply::json({ { "error", "Forbidden" }, { "key", "sk-or-v1-leaked" } }, 403));
    const auto out = fetch();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::HttpError);
    EXPECT_EQ(out.error->statusCode(), 403);
    EXPECT_EQ(out.error->detail(), "Forbidden");
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_stage"), "http_status");
    EXPECT_EQ(tag(report, "api_error_type"), "http_error");
    EXPECT_EQ(report.scope.extras.value("status_code").toInt(), 403);
    EXPECT_FALSE(report.scope.extras.contains("details")) << "the body may hold the key";
    for (const QVariant &value : report.scope.extras)
        EXPECT_FALSE(value.toString().contains("sk-or-v1-leaked"));
}

TEST_F(OpenRouterKeyAPITest, UnparsableBaseURLSendsNothing)
{
    const auto out
        = outcomeOf(OpenRouterKeyAPI(APIHTTPClient(QStringLiteral("http://exa mple"), &session, SystemClock::shared()))
                        .fetchInferenceKey("t"));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::InvalidURL);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(OpenRouterKeyAPITest, CancellationIsNotReported)
{
    backend.setReply(keysPath, FakeReply::stall());
    CancellationToken token;
    QTimer::singleShot(50, [token] { token.cancel(); });
    const auto out = outcomeOf(OpenRouterKeyAPI(http()).fetchInferenceKey("t", token));
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(reporter.events().isEmpty());
}

namespace {

// The refresh flow over the fake backend's key endpoint and a scripted chat call.
class InferenceKeyServiceTest : public BackendTest {
protected:
    InferenceKeyService keyService()
    {
        return InferenceKeyService(
            cache, OpenRouterKeyAPI(http()), [this] { return account; },
            [this]() -> QCoro::Task<std::optional<QString>> { co_return accessToken; });
    }
    // Each call takes the next scripted answer: a text, or an error to throw.
    ChatOutcome run()
    {
        InferenceKeyService::ChatCall chat = [this](QString key) -> QCoro::Task<QString> {
            keysUsed.append(key);
            if (answers.isEmpty())
                throw OpenRouterClientError::emptyCompletion();
            const auto next = answers.takeFirst();
            if (next.error)
                throw *next.error;
            co_return *next.text;
        };
        return runTask(captureChat(keyService().complete(chat)));
    }
    static OpenRouterClientError rejected(const char *provider = "first")
    {
        return OpenRouterClientError::httpStatus(
            401, { std::nullopt, std::nullopt, QString::fromLatin1(provider), std::nullopt });
    }

    InMemoryKeychain keychain;
    InferenceKeyCache cache { keychain, service };
    std::optional<QString> account = alice;
    std::optional<QString> accessToken = QStringLiteral("access-token");
    QList<ChatOutcome> answers;
    QStringList keysUsed;
};

ChatOutcome text(const char *t)
{
    return { QString::fromLatin1(t), {}, {}, false };
}
ChatOutcome failure(OpenRouterClientError e)
{
    return { {}, e, {}, false };
}

} // namespace

TEST_F(InferenceKeyServiceTest, CachedKeyIsUsedWithoutAskingTheBackend)
{
    keychain.setItem(service, alice, "sk-cached");
    answers = { text("fixed") };
    EXPECT_EQ(run().text, "fixed");
    EXPECT_EQ(keysUsed, QStringList { "sk-cached" });
    EXPECT_EQ(backend.requestCount(keysPath), 0);
}

TEST_F(InferenceKeyServiceTest, MissingKeyIsFetchedStoredAndUsed)
{
    backend.setReply(keysPath, keyReply(QStringLiteral("sk-fetched")));
    answers = { text("fixed") };
    EXPECT_EQ(run().text, "fixed");
    EXPECT_EQ(keysUsed, QStringList { "sk-fetched" });
    EXPECT_EQ(keychain.item(service, alice), "sk-fetched");
    EXPECT_EQ(backend.requests(keysPath).value(0).header("Authorization"), "Bearer access-token");
}

TEST_F(InferenceKeyServiceTest, WithoutUserOrTokenAuthenticationIsRequired)
{
    for (const bool noAccount : { true, false }) {
        account = noAccount ? std::nullopt : std::optional<QString>(alice);
        accessToken = std::nullopt;
        const ChatOutcome out = run();
        ASSERT_TRUE(out.apiError) << noAccount;
        EXPECT_EQ(out.apiError->kind(), APIClientError::Kind::HttpError);
        EXPECT_EQ(out.apiError->statusCode(), 401);
        EXPECT_EQ(out.apiError->detail(), "Authentication required");
    }
    EXPECT_TRUE(keysUsed.isEmpty());
    EXPECT_EQ(backend.requestCount(keysPath), 0);
}

TEST_F(InferenceKeyServiceTest, FailedFetchEndsTheCallAndCachesNothing)
{
    backend.setReply(keysPath, FakeReply::json({ { "error", "Server error" } }, 500));
    const ChatOutcome out = run();
    ASSERT_TRUE(out.apiError);
    EXPECT_EQ(out.apiError->statusCode(), 500);
    EXPECT_TRUE(keysUsed.isEmpty());
    EXPECT_FALSE(keychain.contains(service, alice));
}

TEST_F(InferenceKeyServiceTest, RejectedKeyIsReplacedOnceAndTheCallRepeated)
{
    keychain.setItem(service, alice, "sk-stale");
    backend.setReply(keysPath, keyReply(QStringLiteral("sk-fresh")));
    answers = { failure(rejected()), text("fixed") };
    EXPECT_EQ(run().text, "fixed");
    EXPECT_EQ(keysUsed, (QStringList { "sk-stale", "sk-fresh" }));
    EXPECT_EQ(keychain.item(service, alice), "sk-fresh");
    EXPECT_EQ(backend.requestCount(keysPath), 1);
}

TEST_F(InferenceKeyServiceTest, SecondRejectionIsFinal)
{
    keychain.setItem(service, alice, "sk-stale");
    backend.setReply(keysPath, keyReply(QStringLiteral("sk-fresh")));
    answers = { failure(rejected("first")), failure(rejected("second")), text("never") };
    const ChatOutcome out = run();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, rejected("second"));
    EXPECT_EQ(keysUsed.size(), 2);
    EXPECT_EQ(keychain.item(service, alice), "sk-fresh");
    EXPECT_EQ(runTask(cache.cachedKey(alice)), "sk-fresh");
}

TEST_F(InferenceKeyServiceTest, RejectionAfterSignOutKeepsTheKeyAndItsError)
{
    keychain.setItem(service, alice, "sk-stale");
    InferenceKeyService::ChatCall chat = [this](QString key) -> QCoro::Task<QString> {
        keysUsed.append(key);
        account.reset(); // the user signed out while the chat call ran
        throw rejected();
        co_return QString();
    };
    const ChatOutcome out = runTask(captureChat(keyService().complete(chat)));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, rejected());
    EXPECT_EQ(keychain.item(service, alice), "sk-stale");
    EXPECT_EQ(backend.requestCount(keysPath), 0);
}

TEST_F(InferenceKeyServiceTest, RejectionWithoutAFreshTokenDropsTheKey)
{
    keychain.setItem(service, alice, "sk-stale");
    accessToken = std::nullopt;
    answers = { failure(rejected()) };
    const ChatOutcome out = run();
    ASSERT_TRUE(out.apiError);
    EXPECT_EQ(out.apiError->detail(), "Authentication required");
    EXPECT_FALSE(keychain.contains(service, alice));
}

TEST_F(InferenceKeyServiceTest, OtherChatFailuresLeaveTheCacheAlone)
{
    const OpenRouterClientError failures[] = { OpenRouterClientError::httpStatus(429, {}),
        OpenRouterClientError::httpStatus(403, {}), OpenRouterClientError::emptyCompletion(),
        OpenRouterClientError::transferFailed(PlatformError::url(-1001)) };
    keychain.setItem(service, alice, "sk-kept");
    for (const auto &e : failures) {
        keysUsed.clear();
        answers = { failure(e), text("never") };
        const ChatOutcome out = run();
        ASSERT_TRUE(out.error);
        EXPECT_EQ(*out.error, e);
        EXPECT_EQ(keysUsed.size(), 1);
        EXPECT_EQ(keychain.item(service, alice), "sk-kept");
    }
    EXPECT_EQ(backend.requestCount(keysPath), 0);
}

TEST_F(InferenceKeyServiceTest, RefreshThroughTheRealChatClient)
{
    FakeRoutingService routing { &backend }; // the key endpoint and the chat on one server
    ManualClock clock;
    routing.queue(FakeReply::rawJson(R"({"error":{"message":"User not found."}})", 401));
    routing.queue(FakeRoutingService::completion(QStringLiteral("fixed")));
    keychain.setItem(service, alice, "sk-stale");
    backend.setReply(keysPath, keyReply(QStringLiteral("sk-fresh")));

    const OpenRouterClient client(&session, routing.endpoint(), clock);
    InferenceKeyService::ChatCall chat = [client](QString key) {
        return client.complete({ { OpenRouterMessage::Role::User, QStringLiteral("teh") } }, QStringLiteral("m"), key,
            QStringList { QStringLiteral("Groq") });
    };
    const ChatOutcome out = runTask(captureChat(keyService().complete(chat)));
    EXPECT_EQ(out.text, "fixed");
    const auto requests = routing.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-stale");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer sk-fresh");
    EXPECT_EQ(requests[0].body, requests[1].body) << "the same request again";
}
