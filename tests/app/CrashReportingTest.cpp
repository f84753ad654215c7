#include "app/AppInfo.h"
#include "app/EnvelopeCrashReportClient.h"
#include "app/FatalSignalHandler.h"
#include "app/StartCrashReporting.h"
#include "dictation/RecordingServiceError.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/StoredFile.h"
#include "support/RecordingHttpServer.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace lirwen;
using lirwen::test::RecordedRequest;
using lirwen::test::RecordingHttpServer;

namespace {

struct Envelope {
    QJsonObject header;
    QJsonObject itemHeader;
    QByteArray payloadBytes;
    QJsonObject payload;
};

Envelope readEnvelope(const RecordedRequest &request)
{
    const QByteArray text = test::inflate(request.body);
    const QList<QByteArray> lines = text.split('\n');
    Envelope e;
    if (lines.size() < 3)
        return e;
    e.header = QJsonDocument::fromJson(lines[0]).object();
    e.itemHeader = QJsonDocument::fromJson(lines[1]).object();
    e.payloadBytes = lines[2];
    e.payload = QJsonDocument::fromJson(lines[2]).object();
    return e;
}

CrashReportContext testContext()
{
    CrashReportContext context;
    context.release = QStringLiteral("app.lirwen.pelko@1.2.3+45");
    return context;
}

// The program's options with the DSN pointed at the test server.
std::function<void(CrashReportOptions &)> optionsFor(const RecordingHttpServer &server, int *calls = nullptr)
{
    const QString dsn = QStringLiteral("http://publickey@127.0.0.1:%1/42").arg(server.port());
    return [dsn, calls](CrashReportOptions &options) {
        configureCrashReportOptions(options);
        options.dsn = dsn;
        if (calls)
            ++*calls;
    };
}

AppInfo appInfo(const Env &env, const QString &apiBaseURL = QStringLiteral("https://api.example.com"))
{
    return AppInfo({ { QStringLiteral("APIBaseURL"), apiBaseURL } }, env);
}

} // namespace

struct GatingCase {
    const char *name;
    QHash<QString, QString> env;
    QString bundleBaseURL;
    bool starts;
};

void PrintTo(const GatingCase &c, std::ostream *os)
{
    *os << c.name;
}

class CrashReportingGatingTest : public testing::TestWithParam<GatingCase> { };

TEST_P(CrashReportingGatingTest, StartsOnlyOutsideTestHostsAndLocalBackends)
{
    const GatingCase &c = GetParam();
    RecordingHttpServer server;
    MapEnv env(c.env);
    EnvelopeCrashReportClient client(testContext(), SystemClock::shared());
    startCrashReporting(appInfo(env, c.bundleBaseURL), client, optionsFor(server));
    EXPECT_EQ(client.isRunning(), c.starts);
    EXPECT_EQ(CrashReporting::client() == &client, c.starts);

    CrashReporting::captureError(
        PlatformError { QStringLiteral("lirwen.Test"), 1, QStringLiteral("boom"), nullptr, {} });
    if (c.starts)
        EXPECT_TRUE(server.waitForRequests(1));
    else
        EXPECT_FALSE(server.waitForRequests(1, 100));
}

INSTANTIATE_TEST_SUITE_P(Cases, CrashReportingGatingTest,
    testing::Values(GatingCase { "Normal", {}, QStringLiteral("https://api.example.com"), true },
        GatingCase { "TestHost", { { QStringLiteral("XCTestConfigurationFilePath"), QStringLiteral("/x") } },
            QStringLiteral("https://api.example.com"), false },
        GatingCase { "EmptyTestHostVariable", { { QStringLiteral("XCTestConfigurationFilePath"), QString() } },
            QStringLiteral("https://api.example.com"), false },
        GatingCase { "LocalhostFromEnvironment",
            { { QStringLiteral("API_BASE_URL"), QStringLiteral("http://localhost:8080") } },
            QStringLiteral("https://api.example.com"), false },
        GatingCase { "LoopbackAddressInBundle", {}, QStringLiteral("http://127.0.0.1:3000/api"), false },
        GatingCase { "NoBaseURL", {}, QString(), true }),
    test::CaseName());

TEST(CrashReportingTest, SecondStartLeavesTheRunningClientAlone)
{
    RecordingHttpServer server;
    MapEnv env;
    EnvelopeCrashReportClient client(testContext(), SystemClock::shared());
    int calls = 0;
    startCrashReporting(appInfo(env), client, optionsFor(server, &calls));
    startCrashReporting(appInfo(env), client, [&](CrashReportOptions &options) {
        ++calls;
        options.dsn = QStringLiteral("http://other@127.0.0.1:1/7");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(client.options().dsn.endsWith(QStringLiteral("/42")));
    EXPECT_EQ(client.options().initialScopeTags.at(QStringLiteral("app_context")), QStringLiteral("app"));
}

TEST(CrashReportingTest, EmptyOrMalformedDSNKeepsTheClientOff)
{
    for (const QString &dsn : { QString(), QStringLiteral("not a dsn"), QStringLiteral("https://host.example/42") }) {
        EnvelopeCrashReportClient client(testContext(), SystemClock::shared());
        EXPECT_FALSE(client.start([&](CrashReportOptions &options) {
            configureCrashReportOptions(options);
            options.dsn = dsn;
        })) << dsn.toStdString();
        EXPECT_EQ(CrashReporting::client(), nullptr);
    }
}

TEST(CrashReportingTest, SendsAnEnvelopeWithScopeUserAndErrorChain)
{
    RecordingHttpServer server;
    EnvelopeCrashReportClient client(testContext(), SystemClock::shared());
    ASSERT_TRUE(client.start(optionsFor(server)));

    CrashReporting::setUser(CrashReportUser { QStringLiteral("user-1"), QStringLiteral("ada@example.com") });
    PlatformError error { QStringLiteral("lirwen.AuthError"), 3, QStringLiteral("Sign-in failed"), nullptr, {} };
    error.underlying = std::make_shared<PlatformError>(PlatformError::url(PlatformError::TimedOut));
    error.userInfo.insert(QStringLiteral("access_token"), QStringLiteral("secret-token-value"));
    CrashReporting::captureError(error, [](CrashReportScope &scope) {
        scope.setTag(QStringLiteral("error_area"), QStringLiteral("authentication"));
        scope.setTag(QStringLiteral("auth_stage"), QStringLiteral("sign_in"));
        scope.setExtra(QStringLiteral("error_code"), 3);
    });

    ASSERT_TRUE(server.waitForRequests(1));
    const auto &request = server.requests().first();
    EXPECT_EQ(request.path, QStringLiteral("/api/42/envelope/"));
    EXPECT_EQ(request.header("content-encoding"), QByteArray("gzip"));
    EXPECT_EQ(request.header("content-type"), QByteArray("application/x-sentry-envelope"));
    EXPECT_TRUE(request.header("x-sentry-auth").value_or("").contains("sentry_key=publickey"));
    EXPECT_TRUE(request.header("x-sentry-auth").value_or("").contains("sentry_version=7"));

    const Envelope e = readEnvelope(request);
    EXPECT_FALSE(test::inflate(request.body).contains("secret-token-value"));
    EXPECT_EQ(
        e.header.value(QStringLiteral("event_id")).toString(), e.payload.value(QStringLiteral("event_id")).toString());
    EXPECT_EQ(e.header.value(QStringLiteral("event_id")).toString().size(), 32);
    EXPECT_EQ(e.itemHeader.value(QStringLiteral("type")).toString(), QStringLiteral("event"));
    EXPECT_EQ(e.itemHeader.value(QStringLiteral("length")).toInteger(), e.payloadBytes.size());

    const QJsonObject &p = e.payload;
    EXPECT_EQ(p.value(QStringLiteral("release")).toString(), QStringLiteral("app.lirwen.pelko@1.2.3+45"));
    const QJsonObject tags = p.value(QStringLiteral("tags")).toObject();
    EXPECT_EQ(tags.value(QStringLiteral("app_context")).toString(), QStringLiteral("app"));
    EXPECT_EQ(tags.value(QStringLiteral("error_area")).toString(), QStringLiteral("authentication"));
    EXPECT_EQ(tags.value(QStringLiteral("auth_stage")).toString(), QStringLiteral("sign_in"));
    EXPECT_EQ(p.value(QStringLiteral("extra")).toObject().value(QStringLiteral("error_code")).toInt(), 3);
    const QJsonObject user = p.value(QStringLiteral("user")).toObject();
    EXPECT_EQ(user.value(QStringLiteral("id")).toString(), QStringLiteral("user-1"));
    EXPECT_EQ(user.value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.com"));
    const QJsonObject exception
        = p.value(QStringLiteral("exception")).toObject().value(QStringLiteral("values")).toArray().first().toObject();
    EXPECT_EQ(exception.value(QStringLiteral("type")).toString(), QStringLiteral("lirwen.AuthError"));
    EXPECT_EQ(exception.value(QStringLiteral("value")).toString(), QStringLiteral("Sign-in failed (Code: 3)"));
    const QJsonObject errorContext
        = p.value(QStringLiteral("contexts")).toObject().value(QStringLiteral("error")).toObject();
    EXPECT_EQ(
        errorContext.value(QStringLiteral("underlying")).toObject().value(QStringLiteral("code")).toInteger(), -1001);

    // A cleared user no longer reaches later events.
    CrashReporting::setUser(std::nullopt);
    CrashReporting::captureError(
        PlatformError { QStringLiteral("lirwen.Test"), 2, QStringLiteral("later"), nullptr, {} });
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_FALSE(readEnvelope(server.requests().at(1)).payload.contains(QStringLiteral("user")));
}

TEST(CrashReportingTest, FilteredEventsNeverLeaveAndOthersKeepTheirOrder)
{
    RecordingHttpServer server;
    EnvelopeCrashReportClient client(testContext(), SystemClock::shared());
    ASSERT_TRUE(client.start(optionsFor(server)));

    CrashReporting::captureError(
        PlatformError { QStringLiteral("lirwen.Test"), 1, QStringLiteral("first"), nullptr, {} });
    CrashReporting::captureError(PlatformError::url(PlatformError::NotConnectedToInternet));
    CrashReporting::captureError(RecordingServiceError::recordingTooShort(0.2).platformError());
    CrashReporting::captureError(PlatformError::url(PlatformError::TimedOut));
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_FALSE(server.waitForRequests(3, 300));

    const auto type = [&](int i) {
        return readEnvelope(server.requests().at(i))
            .payload.value(QStringLiteral("exception"))
            .toObject()
            .value(QStringLiteral("values"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("value"))
            .toString();
    };
    EXPECT_EQ(type(0), QStringLiteral("first (Code: 1)"));
    EXPECT_EQ(type(1), QStringLiteral("The request timed out. (Code: -1001)"));
}

TEST(CrashReportingTest, FailedSendIsDroppedWithALogLine)
{
    test::RecordingSystemLog log;
    RecordingHttpServer server;
    server.setStatus(500);
    EnvelopeCrashReportClient client(testContext(), SystemClock::shared());
    ASSERT_TRUE(client.start(optionsFor(server)));
    CrashReporting::captureError(
        PlatformError { QStringLiteral("lirwen.Test"), 1, QStringLiteral("boom"), nullptr, {} });
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("Crash report dropped")); }));
    for (const auto &line : log.lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("publickey"))) << line.text.toStdString();
}

TEST(FatalSignalDeathTest, ACrashLeavesAReportThatTheNextStartSends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CrashReports/pending-crash.txt"));
    EXPECT_EXIT(
        {
            FatalSignalHandler::install(path, true);
            raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    ASSERT_TRUE(QFile::exists(path));

    const auto event = FatalSignalHandler::parseReport(test::readFile(path));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->level, QStringLiteral("fatal"));
    ASSERT_EQ(event->exceptions.size(), 1);
    EXPECT_EQ(event->exceptions.first().type, QStringLiteral("SIGSEGV"));
    ASSERT_TRUE(event->exceptions.first().stacktrace.has_value());
    const auto &frames = event->exceptions.first().stacktrace->frames;
    EXPECT_FALSE(frames.isEmpty());
    // raise() itself is named by the C library's exported symbols; frames run outermost first.
    const auto named
        = std::find_if(frames.rbegin(), frames.rend(), [](const CrashStackFrame &f) { return f.function.has_value(); });
    ASSERT_NE(named, frames.rend());
    EXPECT_TRUE(
        named->function->contains(QStringLiteral("raise")) || named->function->contains(QStringLiteral("signal")))
        << named->function->toStdString();
    EXPECT_TRUE(named->module.has_value());
    EXPECT_NE(named->instructionAddress, 0u);
    EXPECT_LT(qAbs(event->timestamp.secsTo(QDateTime::currentDateTimeUtc())), 60);

    // The next run sends it once and removes it.
    RecordingHttpServer server;
    {
        EnvelopeCrashReportClient client(testContext(), SystemClock::shared(), path);
        ASSERT_TRUE(client.start(optionsFor(server)));
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_FALSE(QFile::exists(path));
    const QJsonObject payload = readEnvelope(server.requests().first()).payload;
    EXPECT_EQ(payload.value(QStringLiteral("level")).toString(), QStringLiteral("fatal"));
    EXPECT_EQ(payload.value(QStringLiteral("tags")).toObject().value(QStringLiteral("app_context")).toString(),
        QStringLiteral("app"));
    const QJsonObject exception = payload.value(QStringLiteral("exception"))
                                      .toObject()
                                      .value(QStringLiteral("values"))
                                      .toArray()
                                      .first()
                                      .toObject();
    EXPECT_EQ(exception.value(QStringLiteral("mechanism")).toObject().value(QStringLiteral("type")).toString(),
        QStringLiteral("signal"));
}

TEST(FatalSignalDeathTest, AnUncaughtExceptionIsReportedWithItsTypeAndMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pending-crash.txt"));
    EXPECT_EXIT(
        {
            FatalSignalHandler::install(path, true);
            // Escaping a thread's function ends in std::terminate (gtest catches it here).
            std::thread([] { throw std::runtime_error("state file is corrupt"); }).join();
        },
        testing::KilledBySignal(SIGABRT), "");
    const auto event = FatalSignalHandler::parseReport(test::readFile(path));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->exceptions.first().type, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(event->exceptions.first().value, QStringLiteral("state file is corrupt"));
    EXPECT_EQ(event->exceptions.first().mechanism, QStringLiteral("terminate"));
}

TEST(FatalSignalHandlerTest, AnUnreadableReportIsMovedAsideNotSent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pending-crash.txt"));
    const QString older = StoredFile::asidePath(path, QByteArrayLiteral("older garbage"));
    test::writeFile(path, QByteArrayLiteral("garbage"));
    test::writeFile(older, QByteArrayLiteral("older garbage"));
    EXPECT_FALSE(FatalSignalHandler::takePendingReport(path).has_value());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(test::readFile(older), QByteArrayLiteral("older garbage"));
    EXPECT_EQ(test::readFile(StoredFile::asidePath(path, QByteArrayLiteral("garbage"))), QByteArrayLiteral("garbage"));
}
