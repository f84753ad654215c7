#include "BackendTestSupport.h"
#include "app/AppInfo.h"
#include "backend/APIConfiguration.h"
#include "backend/BackendPayloads.h"
#include "platform/Env.h"
#include "support/TestCase.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString path = QStringLiteral("/auth/check-user");

class APIHTTPClientTest : public BackendTest {
protected:
    Outcome<CheckUserResult> post(APIHTTPClient client, std::optional<QString> token = std::nullopt,
        APIHTTPClient::MessageRule rule = {}, APIHTTPClient::ErrorTypeRule type = {},
        CancellationToken cancellation = {})
    {
        return outcomeOf(client.postJSON<CheckUserResult>(
            path, QJsonObject { { QStringLiteral("email"), "a@b.c" } }, token, rule, type, cancellation));
    }
};

} // namespace

TEST(APIConfigurationTest, OverrideThenEnvironmentThenBundle)
{
    MapEnv env({ { QStringLiteral("API_BASE_URL"), QString() } });
    const AppInfo bundleOnly({ { QStringLiteral("APIBaseURL"), QStringLiteral("https://bundle.example") } }, env);
    EXPECT_EQ(APIConfiguration::configuredBaseURLString(std::nullopt, bundleOnly), "https://bundle.example");
    EXPECT_EQ(APIConfiguration::configuredBaseURLString(QString(), bundleOnly), "https://bundle.example");
    EXPECT_EQ(APIConfiguration::configuredBaseURLString(QStringLiteral("http://o"), bundleOnly), "http://o");
    env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://localhost:8080/ "));
    EXPECT_EQ(APIConfiguration::resolveBaseURLString(std::nullopt, bundleOnly), "http://localhost:8080/ ")
        << "taken unchanged, not trimmed";

    MapEnv empty;
    const AppInfo notAString({ { QStringLiteral("APIBaseURL"), 42 } }, empty);
    EXPECT_FALSE(APIConfiguration::configuredBaseURLString(std::nullopt, notAString).has_value());
    const AppInfo emptyString({ { QStringLiteral("APIBaseURL"), QString() } }, empty);
    EXPECT_FALSE(APIConfiguration::configuredBaseURLString(std::nullopt, emptyString).has_value());
}

TEST(APIConfigurationDeathTest, NothingConfiguredStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MapEnv empty;
    const AppInfo info({}, empty);
    EXPECT_DEATH(APIConfiguration::resolveBaseURLString(std::nullopt, info),
        "API base URL not configured. Set API_BASE_URL or APIBaseURL in Info.plist.");
}

TEST_F(APIHTTPClientTest, PostSendsJSONWithoutTokenAndDecodesA200)
{
    backend.setReply(path, FakeReply::json({ { "exists", true }, { "provider", "email" }, { "unknown", 1 } }));
    const auto out = post(http());
    ASSERT_TRUE(out.value) << (out.error ? out.error->what() : "");
    EXPECT_TRUE(out.value->exists);
    EXPECT_EQ(out.value->provider, "email");
    EXPECT_FALSE(out.value->verified.has_value());

    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_EQ(r.body, R"({"email":"a@b.c"})");
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(APIHTTPClientTest, PostWithTokenSendsBearer)
{
    backend.setReply(path, FakeReply::json({ { "exists", false } }));
    ASSERT_TRUE(post(http(), QStringLiteral("t0k")).value);
    EXPECT_EQ(onlyRequest().header("Authorization"), "Bearer t0k");
}

TEST_F(APIHTTPClientTest, BaseURLIsATextPrefixWithoutSlashHandling)
{
    const APIHTTPClient client(QStringLiteral("https://api.example.com/v1/"), &session, SystemClock::shared());
    const APIRequest request = client.makeRequest(path, "POST");
    EXPECT_EQ(request.request.url().toString(), "https://api.example.com/v1//auth/check-user");
    EXPECT_EQ(client.timeout(), std::chrono::milliseconds(60000));
    EXPECT_EQ(request.request.transferTimeout(), 0) << "the idle limit runs on the client's clock, not in Qt";
    EXPECT_TRUE(request.request.rawHeaderList().isEmpty());
}

TEST_F(APIHTTPClientTest, UnparsableURLFailsBeforeAnythingIsSentOrReported)
{
    const APIHTTPClient client(QStringLiteral("http://exa mple.com"), &session, SystemClock::shared());
    const auto out = post(client);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::InvalidURL);
    EXPECT_STREQ(out.error->what(), "Invalid API URL");
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(reporter.events().isEmpty());
}

struct StatusCase {
    const char *name;
    int status;
    QByteArray body;
    QString message;
    QString details;
};

class APIHTTPClientStatusTest : public APIHTTPClientTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(APIHTTPClientStatusTest, NonOKStatusBecomesHttpErrorWithMessageAndRawDetails)
{
    const StatusCase &c = GetParam();
    backend.setReply(path, FakeReply::text(c.body, c.status));
    const auto out = post(http());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::HttpError);
    EXPECT_EQ(out.error->statusCode(), c.status);
    EXPECT_EQ(out.error->detail(), c.message);
    EXPECT_EQ(out.error->message(),
        QStringLiteral("API error (") + QString::number(c.status) + QStringLiteral("): ") + c.message);

    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "error_area"), "api_client");
    EXPECT_EQ(tag(report, "api_endpoint"), path);
    EXPECT_EQ(tag(report, "api_stage"), "http_status");
    EXPECT_EQ(tag(report, "api_error_type"), "http_error");
    EXPECT_EQ(report.scope.extras.value("error_domain").toString(), "APIClient");
    EXPECT_EQ(report.scope.extras.value("error_code").toLongLong(), 0);
    EXPECT_EQ(report.scope.extras.value("status_code").toInt(), c.status);
    EXPECT_EQ(report.scope.extras.value("details").toString(), c.details);
    EXPECT_EQ(report.error.localizedDescription, "Unknown error");
}

INSTANTIATE_TEST_SUITE_P(Bodies, APIHTTPClientStatusTest,
    ::testing::Values(
        StatusCase { "ErrorMember", 400, R"({"error":"Bad e-mail"})", "Bad e-mail", R"({"error":"Bad e-mail"})" },
        StatusCase { "PlainText", 500, "Internal trouble", "Internal trouble", "Internal trouble" },
        StatusCase { "NotUtf8", 502, QByteArray("\xff\xfe\x80", 3), "Unknown error", "Unknown error" },
        StatusCase { "ErrorNotAString", 422, R"({"error":42})", R"({"error":42})", R"({"error":42})" },
        StatusCase { "EmptyBody500", 500, "", "", "" }, StatusCase { "Created", 201, "", "", "" },
        StatusCase { "NoContent", 204, "", "", "" },
        StatusCase {
            "Unauthorized", 401, R"({"error":"Token expired"})", "Token expired", R"({"error":"Token expired"})" }),
    test::CaseName());

TEST_F(APIHTTPClientTest, RulesGiveTheMessageAndTheErrorType)
{
    backend.setReply(path, FakeReply::text(R"({"error":"ignored"})", 403));
    const auto out = post(
        http(), std::nullopt, [](int status, const QByteArray &) { return QStringLiteral("rule %1").arg(status); },
        [](int) { return QStringLiteral("auth_required"); });
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->detail(), "rule 403");
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_error_type"), "auth_required");
    EXPECT_EQ(report.scope.extras.value("details").toString(), R"({"error":"ignored"})");
}

TEST_F(APIHTTPClientTest, AnErrorBodyOfTheLongestAnswerIsTheMessage)
{
    const QByteArray huge(APIHTTPClient::maxAnswerBytes, 'x');
    backend.setReply(path, FakeReply::text(huge, 500));
    const auto out = post(http());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->detail().size(), huge.size());
}

struct DecodeCase {
    const char *name;
    QByteArray body;
    const char *description;
};

class APIHTTPClientDecodeTest : public APIHTTPClientTest, public ::testing::WithParamInterface<DecodeCase> { };

TEST_P(APIHTTPClientDecodeTest, UndecodableOKBodyIsADecodingError)
{
    backend.setReply(path, FakeReply::text(GetParam().body, 200));
    const auto out = post(http());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::DecodingError);
    const QString description = QString::fromUtf8(GetParam().description);
    EXPECT_EQ(out.error->message(), QStringLiteral("Failed to decode response: ") + description);
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_stage"), "decode_response");
    EXPECT_EQ(tag(report, "api_error_type"), "decoding_failed");
    EXPECT_EQ(report.scope.extras.value("details").toString(), description);
    EXPECT_FALSE(report.scope.extras.contains("status_code"));
    EXPECT_EQ(report.scope.extras.value("error_domain").toString(), "NSCocoaErrorDomain");
}

INSTANTIATE_TEST_SUITE_P(Bodies, APIHTTPClientDecodeTest,
    ::testing::Values(DecodeCase { "NotJSON", "<html>hello</html>",
                          "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
        DecodeCase { "Empty", "", "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
        DecodeCase { "NotUtf8", QByteArray("{\"exists\":true,\"provider\":\"\xff\"}"),
            "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
        DecodeCase {
            "MissingMember", R"({"provider":"email"})", "The data couldn\u2019t be read because it is missing." },
        DecodeCase { "NullMember", R"({"exists":null})", "The data couldn\u2019t be read because it is missing." },
        DecodeCase { "WrongType", R"({"exists":"yes"})",
            "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
        DecodeCase { "Array", R"([{"exists":true}])",
            "The data couldn\u2019t be read because it isn\u2019t in the correct format." },
        DecodeCase { "Huge",
            QByteArray("{\"exists\":true,\"pad\":\"") + QByteArray(APIHTTPClient::maxAnswerBytes - 64, 'p'),
            "The data couldn\u2019t be read because it isn\u2019t in the correct format." }),
    test::CaseName());

TEST_F(APIHTTPClientTest, RefusedConnectionIsAReportedNetworkError)
{
    const APIHTTPClient client(
        QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort()), &session, SystemClock::shared());
    const auto out = post(client);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::NetworkError);
    EXPECT_EQ(out.error->message(), "Could not connect to the server.");
    ASSERT_TRUE(out.error->cause());
    EXPECT_TRUE(out.error->cause()->isURLError(PlatformError::CannotConnectToHost));
    EXPECT_TRUE(out.error->cause()->isOffline());
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_stage"), "network_request");
    EXPECT_EQ(tag(report, "api_error_type"), "network_failed");
    EXPECT_EQ(report.scope.extras.value("error_domain").toString(), PlatformError::urlErrorDomain);
    EXPECT_EQ(report.scope.extras.value("error_code").toLongLong(), PlatformError::CannotConnectToHost);
    EXPECT_EQ(report.scope.extras.value("details").toString(), "Could not connect to the server.");
}

TEST(PlatformErrorMappingTest, UnknownHostIsOffline)
{
    // Resolving a real unknown name would leave loopback; the mapping is what the client uses.
    const PlatformError e = PlatformError::fromNetworkError(QNetworkReply::HostNotFoundError, "Host not found");
    EXPECT_TRUE(e.isURLError(PlatformError::NotConnectedToInternet));
    EXPECT_TRUE(e.isOffline());
    // Other unknown failures keep Qt's text and are not offline.
    const PlatformError other = PlatformError::fromNetworkError(QNetworkReply::UnknownNetworkError, "Socket busy");
    EXPECT_EQ(other.localizedDescription, "Socket busy");
    EXPECT_FALSE(other.isOffline());
}

TEST_F(APIHTTPClientTest, DroppedAndTruncatedAnswersAreLostConnections)
{
    for (const FakeReply &reply :
        { FakeReply::drop(), FakeReply::truncated(R"({"exists":true,"provider":"email"})") }) {
        backend.setReply(path, reply);
        const auto out = post(http());
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->kind(), APIClientError::Kind::NetworkError);
        ASSERT_TRUE(out.error->cause());
        EXPECT_TRUE(out.error->cause()->isURLError(PlatformError::NetworkConnectionLost)) << out.error->cause()->code;
    }
    EXPECT_EQ(reporter.events().size(), 2);
}

TEST_F(APIHTTPClientTest, StalledAnswerTimesOutAsANetworkError)
{
    backend.setReply(path, FakeReply::stall());
    const auto out = post(http(300ms));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::NetworkError);
    EXPECT_EQ(out.error->message(), "The request timed out.");
    ASSERT_TRUE(out.error->cause());
    EXPECT_TRUE(out.error->cause()->isURLError(PlatformError::TimedOut));
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_stage"), "network_request");
    EXPECT_EQ(report.scope.extras.value("error_code").toLongLong(), PlatformError::TimedOut);
}

TEST_F(APIHTTPClientTest, AnswerSlowerThanTheTimeOutTimesOut)
{
    backend.setReply(path, FakeReply::json({ { "exists", true } }).after(1500ms));
    const auto out = post(http(200ms));
    ASSERT_TRUE(out.error);
    ASSERT_TRUE(out.error->cause());
    EXPECT_TRUE(out.error->cause()->isURLError(PlatformError::TimedOut));
}

TEST_F(APIHTTPClientTest, CancellingWhileWaitingIsACancellationAndNotReported)
{
    backend.setReply(path, FakeReply::stall());
    CancellationToken token;
    QTimer::singleShot(100, [token] { token.cancel(); });
    const auto out = post(http(5s), std::nullopt, {}, {}, token);
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(out.error.has_value());
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(APIHTTPClientTest, AlreadyCancelledTokenSendsNothing)
{
    CancellationToken token;
    token.cancel();
    const auto out = post(http(), std::nullopt, {}, {}, token);
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(APIHTTPClientTest, NonHTTPAnswerIsAnInvalidResponseAndNotReported)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("app/version-policy"), R"({"minimumVersion":"1.0"})");
    APIHTTPClient client(QUrl::fromLocalFile(dir.path()).toString(), &session, SystemClock::shared());
    APIRequest request = client.makeRequest(QStringLiteral("/app/version-policy"), "GET");
    const auto out = outcomeOf(client.send<AppVersionPolicy>(request, QStringLiteral("/app/version-policy")));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::InvalidResponse);
    EXPECT_STREQ(out.error->what(), "Invalid response from server");
    EXPECT_TRUE(reporter.events().isEmpty());
}

TEST_F(APIHTTPClientTest, ConcurrentCallsEachGetTheirOwnAnswer)
{
    backend.setReply(QStringLiteral("/slow"), FakeReply::json({ { "exists", true } }).after(200ms));
    backend.setReply(QStringLiteral("/fast"), FakeReply::json({ { "exists", false } }));
    const APIHTTPClient client = http();
    auto slow = capture(client.postJSON<CheckUserResult>(QStringLiteral("/slow"), QJsonObject {}));
    auto fast = capture(client.postJSON<CheckUserResult>(QStringLiteral("/fast"), QJsonObject {}));
    const auto fastOut = runTask(std::move(fast));
    const auto slowOut = runTask(std::move(slow));
    ASSERT_TRUE(fastOut.value && slowOut.value);
    EXPECT_FALSE(fastOut.value->exists);
    EXPECT_TRUE(slowOut.value->exists);
}

TEST(APIHTTPClientWebSocketURLTest, SchemeIsMappedAndPathReplaced)
{
    const auto url = [](const QString &base, QList<QPair<QString, QString>> query = {}) {
        const auto u = APIHTTPClient(base, nullptr, SystemClock::shared())
                           .webSocketURL(QStringLiteral("/process/realtime"), query);
        return u ? u->toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(url("https://api.example.com/v2/base"), "wss://api.example.com/process/realtime");
    EXPECT_EQ(url("HTTP://localhost:8080"), "ws://localhost:8080/process/realtime");
    EXPECT_EQ(url("ftp://host/x"), "ftp://host/process/realtime");
    EXPECT_EQ(url("https://h/?keep=1"), "wss://h/process/realtime?keep=1");
    EXPECT_EQ(url("https://h/?keep=1", { { "mode", "dictation" } }), "wss://h/process/realtime?mode=dictation");
    EXPECT_EQ(url("http://exa mple.com"), "<none>");
}

TEST(APIHTTPClientReportTest, ReportSetsOnlyTheValuesGiven)
{
    RecordingCrashReporter reporter;
    APIHTTPClient::reportFailure(
        PlatformError::url(PlatformError::TimedOut), "/x", "network_request", "network_failed");
    const auto events = reporter.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].scope.tags.size(), 4u);
    EXPECT_EQ(events[0].scope.extras.keys(), QStringList({ "error_code", "error_domain" }));
    EXPECT_EQ(events[0].scope.extras.value("error_code").toLongLong(), PlatformError::TimedOut);
}
