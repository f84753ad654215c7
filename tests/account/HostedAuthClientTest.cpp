#include "account/HostedAuthClient.h"

#include "account/AuthenticationManager.h"
#include "account/FeatureFlag.h"
#include "account/Pkce.h"
#include "platform/secret/SecretServiceKeychain.h"
#include "support/FakeAuthService.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/RawValueRoundTrip.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString service = QStringLiteral("app.lirwen.test");

class HostedAuthClientTest : public ::testing::Test {
protected:
    std::unique_ptr<HostedAuthClient> makeClient(QUrl url = {})
    {
        HostedAuthClient::Options options;
        options.serviceURL = url.isEmpty() ? fake.url() : url;
        options.publishableKey = QString::fromLatin1(FakeAuthService::publishableKey);
        options.keychain = &keychain;
        options.storageService = service;
        options.storageKey = AuthenticationManager::storageKey(options.serviceURL);
        options.network = &network;
        options.requestTimeoutMs = 1000; // what a stalled request costs a test
        return std::make_unique<HostedAuthClient>(options, clock);
    }

    QString storageKey() const { return AuthenticationManager::storageKey(fake.url()); }

    static AuthStateChange next(AuthStateChangeStream &stream) { return runTask(stream.next()).value(); }

    template <typename T> static std::optional<HostedAuthClientError> failure(QCoro::Task<T> task)
    {
        return outcomeOf<HostedAuthClientError>(std::move(task)).error;
    }

    AuthSession signIn(HostedAuthClient &client)
    {
        fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-pw"));
        return runTask(client.signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("secret-pw")));
    }

    ManualClock clock;
    InMemoryKeychain keychain;
    QNetworkAccessManager network;
    FakeAuthService fake { clock };
};

TEST_F(HostedAuthClientTest, FirstAnnouncementIsTheStoredSessionOrNone)
{
    auto client = makeClient();
    auto stream = client->stateChanges();
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::InitialSession, std::nullopt }));

    const AuthSession session = signIn(*client);
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::SignedIn, session }));

    // The next launch finds the session again under the same service and key, even expired.
    clock.advance(std::chrono::hours(2));
    auto restarted = makeClient();
    auto restartedStream = restarted->stateChanges();
    EXPECT_EQ(next(*restartedStream), (AuthStateChange { AuthChangeEvent::InitialSession, session }));
    EXPECT_TRUE(keychain.contains(service, storageKey()));
    EXPECT_LT(session.timeLeft(clock.now()), 0);
}

TEST_F(HostedAuthClientTest, AnnouncementsArriveInOrderAndWaitForTheReader)
{
    auto client = makeClient();
    auto stream = client->stateChanges();
    const AuthSession signedIn = signIn(*client);
    const AuthSession refreshed = runTask(client->refreshSession());
    const AuthUser updated = runTask(client->updateUser({ { QStringLiteral("full_name"), QStringLiteral("Ada") } }));
    runTask(client->signOut(HostedAuthClient::SignOutScope::Local));

    ASSERT_EQ(stream->pendingCount(), 5);
    EXPECT_EQ(next(*stream).event, AuthChangeEvent::InitialSession);
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::SignedIn, signedIn }));
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::TokenRefreshed, refreshed }));
    const AuthStateChange update = next(*stream);
    EXPECT_EQ(update.event, AuthChangeEvent::UserUpdated);
    EXPECT_EQ(update.session->user, updated);
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::SignedOut, std::nullopt }));
    // A stream opened later starts from the current state.
    auto late = client->stateChanges();
    EXPECT_EQ(next(*late), (AuthStateChange { AuthChangeEvent::InitialSession, std::nullopt }));
}

TEST_F(HostedAuthClientTest, EveryRequestCarriesThePublishableKey)
{
    auto client = makeClient();
    signIn(*client);
    runTask(client->refreshSession());
    runTask(client->resetPasswordForEmail(QStringLiteral("ada@example.com")));
    runTask(client->resendSignUpConfirmation(QStringLiteral("ada@example.com")));
    runTask(client->signOut(HostedAuthClient::SignOutScope::Global));
    ASSERT_EQ(fake.requests().size(), 5);
    for (const auto &request : fake.requests())
        EXPECT_EQ(request.header("apikey"), FakeAuthService::publishableKey) << request.path.toStdString();

    const auto recover = fake.requests(QStringLiteral("recover")).first();
    EXPECT_EQ(recover.json().value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(recover.json().value(QStringLiteral("code_challenge_method")).toString(), QStringLiteral("s256"));
    EXPECT_FALSE(recover.query.hasQueryItem(QStringLiteral("redirect_to")));
    const auto resend = fake.requests(QStringLiteral("resend")).first();
    EXPECT_EQ(resend.json().value(QStringLiteral("type")).toString(), QStringLiteral("signup"));
    const auto logout = fake.requests(QStringLiteral("logout")).first();
    EXPECT_EQ(logout.query.queryItemValue(QStringLiteral("scope")), QStringLiteral("global"));
    EXPECT_TRUE(logout.header("Authorization").value_or("").startsWith("Bearer access-"));
}

using AccountEnums = ::testing::Types<HostedAuthClient::Provider, HostedAuthClient::SignOutScope, FeatureFlag>;
INSTANTIATE_TYPED_TEST_SUITE_P(Account, RawValueRoundTrip, AccountEnums);

TEST_F(HostedAuthClientTest, WrongKeyIsARefusalNotAnOutage)
{
    HostedAuthClient::Options options;
    options.serviceURL = fake.url();
    options.publishableKey = QStringLiteral("wrong");
    options.network = &network;
    HostedAuthClient client(options, clock);
    const auto error = failure(client.signInAnonymously({}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HostedAuthClientError::Kind::Api);
    EXPECT_EQ(error->status(), 401);
    EXPECT_FALSE(error->platformError().isOffline());
}

TEST_F(HostedAuthClientTest, RejectedPasswordThrowsTheServiceCode)
{
    auto client = makeClient();
    auto stream = client->stateChanges();
    next(*stream);
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-pw"));
    const auto error = failure(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("nope")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 400);
    EXPECT_EQ(error->errorCode(), QStringLiteral("invalid_credentials"));
    EXPECT_EQ(error->message(), QStringLiteral("Invalid login credentials"));
    EXPECT_EQ(error->platformError().domain, HostedAuthClientError::domain);
    EXPECT_EQ(stream->pendingCount(), 0);
    EXPECT_FALSE(client->currentSession());
}

// A 200 answer that is not strict JSON, or not an object, fails as a decoding error: never an
// empty object, and never a session whose token was read with a replacement character.
TEST_F(HostedAuthClientTest, AnswerThatDoesNotParseIsADecodingError)
{
    const QByteArray sessionWithBrokenUtf8
        = "{\"access_token\":\"tok\xC3\",\"refresh_token\":\"r\",\"expires_in\":3600,"
          "\"user\":{\"id\":\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\"}}";
    struct Case {
        const char *name;
        const char *endpoint;
        QByteArray body;
    };
    const Case cases[] = {
        { "tokenNotJson", "token", "<html>Bad Gateway</html>" },
        { "tokenBrokenUtf8", "token", sessionWithBrokenUtf8 },
        { "tokenArray", "token", "[]" },
        { "tokenEmpty", "token", "" },
        { "recoverEmpty", "recover", "" },
        { "recoverCut", "recover", "{\"a\":" },
    };
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-pw"));
    auto client = makeClient();
    auto stream = client->stateChanges();
    next(*stream);
    for (const Case &c : cases) {
        fake.answerNextRaw(QString::fromLatin1(c.endpoint), 200, c.body);
        const auto error = QLatin1String(c.endpoint) == QLatin1String("token")
            ? failure(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("secret-pw")))
            : failure(client->resetPasswordForEmail(QStringLiteral("ada@example.com")));
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), HostedAuthClientError::Kind::InvalidResponse) << c.name;
        const PlatformError platform = error->platformError();
        ASSERT_TRUE(platform.underlying) << c.name;
        EXPECT_EQ(platform.underlying->domain, QStringLiteral("NSCocoaErrorDomain")) << c.name;
        EXPECT_FALSE(client->currentSession()) << c.name;
    }
    EXPECT_EQ(stream->pendingCount(), 0);
    // Sign-out's "No Content" is no decoding error.
    signIn(*client);
    runTask(client->signOut(HostedAuthClient::SignOutScope::Global));
    EXPECT_FALSE(client->currentSession());
}

TEST_F(HostedAuthClientTest, RefreshRotatesTheStoredSession)
{
    auto client = makeClient();
    const AuthSession first = signIn(*client);
    clock.advance(std::chrono::minutes(10));
    const AuthSession refreshed = runTask(client->refreshSession());
    EXPECT_NE(refreshed.accessToken, first.accessToken);
    EXPECT_NE(refreshed.refreshToken, first.refreshToken);
    EXPECT_GT(refreshed.expiresAt, first.expiresAt);
    EXPECT_EQ(refreshed.user, first.user);
    EXPECT_EQ(fake.requests(QStringLiteral("token")).last().json().value(QStringLiteral("refresh_token")).toString(),
        first.refreshToken);
    const auto stored
        = AuthSession::fromJson(QJsonDocument::fromJson(keychain.item(service, storageKey())).object(), clock.now());
    EXPECT_EQ(stored, refreshed);
}

TEST_F(HostedAuthClientTest, ConcurrentRefreshesSpendOneRefreshToken)
{
    auto client = makeClient();
    signIn(*client);
    fake.clearRequests();
    auto both = [](HostedAuthClient &c) -> QCoro::Task<std::pair<AuthSession, AuthSession>> {
        auto a = c.refreshSession();
        auto b = c.refreshSession();
        AuthSession first = co_await a;
        AuthSession second = co_await b;
        co_return std::pair { first, second };
    };
    const auto [a, b] = runTask(both(*client));
    EXPECT_EQ(a.accessToken.toStdString(), b.accessToken.toStdString());
    EXPECT_EQ(a, b);
    EXPECT_EQ(fake.requests(QStringLiteral("token")).size(), 1);
    // The next refresh is a new one and still works with the rotated token.
    EXPECT_FALSE(failure(client->refreshSession()));
}

TEST_F(HostedAuthClientTest, JoinedRefreshesShareAFailure)
{
    auto client = makeClient();
    signIn(*client);
    fake.revokeAllSessions();
    auto both = [](HostedAuthClient &c) -> QCoro::Task<int> {
        auto a = c.refreshSession();
        auto b = c.refreshSession();
        int failures = 0;
        for (auto *task : { &a, &b }) {
            try {
                co_await std::move(*task);
            } catch (const HostedAuthClientError &e) {
                failures += e.kind() == HostedAuthClientError::Kind::Api ? 1 : 0;
            }
        }
        co_return failures;
    };
    EXPECT_EQ(runTask(both(*client)), 2);
    // The client keeps its session: ending it is its owner's decision.
    EXPECT_TRUE(client->currentSession());
}

TEST_F(HostedAuthClientTest, RefreshLandingAfterSignOutDoesNotRestoreTheSession)
{
    auto client = makeClient();
    signIn(*client);
    fake.stallNext(QStringLiteral("token"));
    auto refresh = captureOutcome<HostedAuthClientError>(client->refreshSession());
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    // The revoke fails, so the service still renews the old session when the refresh lands.
    fake.failNext(QStringLiteral("logout"), 500, {});
    runTask(client->signOut(HostedAuthClient::SignOutScope::Local));
    fake.releaseStalled();
    const auto error = runTask(std::move(refresh)).error;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HostedAuthClientError::Kind::SessionMissing);
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(keychain.contains(service, storageKey()));
}

struct NetworkFailureCase {
    const char *name;
    std::function<void(FakeAuthService &)> script;
    qint64 code;
    bool stalls = false; // ends only when the clock passes the idle limit
};

class HostedAuthClientNetworkTest : public HostedAuthClientTest,
                                    public ::testing::WithParamInterface<NetworkFailureCase> { };

TEST_P(HostedAuthClientNetworkTest, RefreshFailureIsOfflineAndKeepsTheSession)
{
    auto client = makeClient();
    const AuthSession session = signIn(*client);
    GetParam().script(fake);
    auto refresh = captureOutcome<HostedAuthClientError>(client->refreshSession());
    if (GetParam().stalls) {
        ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
        clock.advance(std::chrono::milliseconds(999));
        QTest::qWait(20);
        EXPECT_FALSE(refresh.isReady()) << "not cut before the idle limit";
        clock.advance(std::chrono::milliseconds(1));
    }
    const auto error = runTask(std::move(refresh)).error;
    ASSERT_TRUE(error);
    const PlatformError platform = error->platformError();
    EXPECT_EQ(platform.domain, HostedAuthClientError::domain);
    ASSERT_TRUE(platform.underlying);
    EXPECT_EQ(platform.underlying->code, GetParam().code);
    EXPECT_TRUE(platform.isOffline());
    EXPECT_EQ(client->currentSession(), session);
}

INSTANTIATE_TEST_SUITE_P(Failures, HostedAuthClientNetworkTest,
    ::testing::Values(
        NetworkFailureCase { "dropped", [](FakeAuthService &f) { f.setDropping(QStringLiteral("token"), true); },
            PlatformError::NetworkConnectionLost },
        NetworkFailureCase { "stalled", [](FakeAuthService &f) { f.stallNext(QStringLiteral("token")); },
            PlatformError::TimedOut, true }),
    test::CaseName());

TEST_F(HostedAuthClientTest, UnreachableServiceIsOffline)
{
    auto client = makeClient(QUrl(QStringLiteral("http://127.0.0.1:1")));
    const auto error = failure(client->signInAnonymously({}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HostedAuthClientError::Kind::Network);
    EXPECT_TRUE(error->platformError().hasURLErrorCode({ PlatformError::CannotConnectToHost }));
    EXPECT_TRUE(error->platformError().isOffline());
}

TEST_F(HostedAuthClientTest, SignOutNeedsNoNetwork)
{
    struct Case {
        const char *name;
        std::function<void(FakeAuthService &)> script;
    };
    const Case cases[] = {
        { "revoked", [](FakeAuthService &) {} },
        { "refused", [](FakeAuthService &f) { f.failNext(QStringLiteral("logout"), 500, {}); } },
        { "dropped", [](FakeAuthService &f) { f.setDropping(QStringLiteral("logout"), true); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto client = makeClient();
        fake.addUser(QStringLiteral("%1@example.com").arg(QLatin1String(c.name)), QStringLiteral("pw"));
        runTask(client->signInWithPassword(
            QStringLiteral("%1@example.com").arg(QLatin1String(c.name)), QStringLiteral("pw")));
        auto stream = client->stateChanges();
        next(*stream);
        c.script(fake);
        EXPECT_FALSE(failure(client->signOut(HostedAuthClient::SignOutScope::Local)));
        EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::SignedOut, std::nullopt }));
        EXPECT_FALSE(client->currentSession());
        EXPECT_FALSE(keychain.contains(service, storageKey()));
    }
    EXPECT_EQ(fake.liveSessionCount(), 2); // only the revoke that got through ended its session
}

TEST_F(HostedAuthClientTest, AnonymousSignInSendsMetadataOnly)
{
    auto client = makeClient();
    const AuthSession session
        = runTask(client->signInAnonymously({ { QStringLiteral("device_id"), QStringLiteral("d-1") } }));
    EXPECT_TRUE(session.user.isAnonymous);
    EXPECT_FALSE(session.user.email);
    EXPECT_EQ(session.user.userMetadata.value(QStringLiteral("device_id")).toString(), QStringLiteral("d-1"));
    const auto request = fake.requests(QStringLiteral("signup")).first();
    EXPECT_EQ(request.json().keys(), QStringList { QStringLiteral("data") });
}

TEST_F(HostedAuthClientTest, SignUpWithConfirmationGivesTheUserAlone)
{
    auto client = makeClient();
    auto stream = client->stateChanges();
    next(*stream);
    const QUrl redirect(QStringLiteral("pelko://auth/callback?x=1&y=2"));
    fake.setRequiresEmailConfirmation(true);
    const auto pending = runTask(client->signUp(QStringLiteral("new@example.com"), QStringLiteral("pw-123456"),
        { { QStringLiteral("full_name"), QStringLiteral("New") } }, redirect));
    EXPECT_FALSE(pending.session);
    EXPECT_EQ(pending.user.email, QStringLiteral("new@example.com"));
    EXPECT_EQ(stream->pendingCount(), 0);
    const auto request = fake.requests(QStringLiteral("signup")).first();
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded), redirect.toString());
    EXPECT_EQ(request.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("full_name")).toString(),
        QStringLiteral("New"));
    EXPECT_EQ(request.json().value(QStringLiteral("code_challenge_method")).toString(), QStringLiteral("s256"));

    fake.setRequiresEmailConfirmation(false);
    const auto direct
        = runTask(client->signUp(QStringLiteral("other@example.com"), QStringLiteral("pw-123456"), {}, {}));
    ASSERT_TRUE(direct.session);
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::SignedIn, direct.session }));
}

TEST_F(HostedAuthClientTest, ProviderSignInExchangesTheCodeWithTheKeptVerifier)
{
    const QUuid userId = fake.addUser(QStringLiteral("g@example.com"), {}, {}, QStringLiteral("google"));
    auto client = makeClient();
    const QUrl url
        = runTask(client->signInURL(HostedAuthClient::Provider::Google, QUrl(QStringLiteral("pelko://auth/callback")),
            { { QStringLiteral("prompt"), QStringLiteral("select_account") } }));
    EXPECT_EQ(url.path(), QStringLiteral("/auth/v1/authorize"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded),
        QStringLiteral("pelko://auth/callback"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("prompt")), QStringLiteral("select_account"));
    const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"));
    ASSERT_TRUE(keychain.contains(service, client->codeVerifierKey()));
    EXPECT_EQ(Pkce::challenge(QString::fromUtf8(keychain.item(service, client->codeVerifierKey()))), challenge);

    // The callback may come after a restart: the verifier is found again.
    const QString code = fake.approveAuthorization(userId, challenge);
    auto restarted = makeClient();
    const AuthSession session = runTask(restarted->exchangeCodeForSession(code));
    EXPECT_EQ(session.user.id, userId);
    EXPECT_EQ(session.user.appMetadata.value(QStringLiteral("provider")).toString(), QStringLiteral("google"));
    EXPECT_FALSE(keychain.contains(service, client->codeVerifierKey()));

    // A second exchange has no verifier left.
    const auto again = failure(restarted->exchangeCodeForSession(code));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind(), HostedAuthClientError::Kind::MissingCodeVerifier);
}

TEST_F(HostedAuthClientTest, WrongVerifierIsRefused)
{
    const QUuid userId = fake.addUser(QStringLiteral("g@example.com"), {}, {}, QStringLiteral("google"));
    auto client = makeClient();
    runTask(client->signInURL(HostedAuthClient::Provider::Apple, {}, {}));
    const QString code = fake.approveAuthorization(userId, Pkce::challenge(QStringLiteral("someone-else")));
    const auto error = failure(client->exchangeCodeForSession(code));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCode(), QStringLiteral("bad_code_verifier"));
    EXPECT_FALSE(client->currentSession());
}

TEST_F(HostedAuthClientTest, UpdateUserKeepsOtherMetadataMembers)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw"),
        { { QStringLiteral("platforms"), QJsonObject { { QStringLiteral("mac"), 1 } } } });
    auto client = makeClient();
    runTask(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
    const AuthUser user = runTask(client->updateUser({ { QStringLiteral("first_name"), QStringLiteral("Ada") } }));
    EXPECT_TRUE(user.userMetadata.contains(QStringLiteral("platforms")));
    EXPECT_EQ(user.userMetadata.value(QStringLiteral("first_name")).toString(), QStringLiteral("Ada"));
    EXPECT_EQ(client->currentSession()->user, user);
    EXPECT_EQ(fake.requests(QStringLiteral("user")).first().json().keys(), QStringList { QStringLiteral("data") });

    runTask(client->signOut(HostedAuthClient::SignOutScope::Local));
    const auto error = failure(client->updateUser({}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HostedAuthClientError::Kind::SessionMissing);
}

TEST_F(HostedAuthClientTest, WithoutAKeychainTheSessionIsNotKept)
{
    keychain.setFailing(true);
    auto client = makeClient();
    auto stream = client->stateChanges();
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::InitialSession, std::nullopt }));
    const AuthSession session = signIn(*client);
    EXPECT_EQ(client->currentSession(), session);
    keychain.setFailing(false);
    auto restarted = makeClient();
    EXPECT_FALSE(restarted->currentSession());
}

TEST_F(HostedAuthClientTest, UnreadableStoredSessionStartsSignedOut)
{
    keychain.setItem(service, storageKey(), "{not json");
    auto client = makeClient();
    auto stream = client->stateChanges();
    EXPECT_EQ(next(*stream), (AuthStateChange { AuthChangeEvent::InitialSession, std::nullopt }));
    EXPECT_TRUE(keychain.contains(service, storageKey())); // reading it changes nothing
    runTask(client->signOut(HostedAuthClient::SignOutScope::Local));
    EXPECT_FALSE(keychain.contains(service, storageKey()));
    EXPECT_EQ(stream->pendingCount(), 0);
}

TEST_F(HostedAuthClientTest, SecretsNeverReachTheLog)
{
    RecordingSystemLog log;
    keychain.setFailing(true);
    auto client = makeClient();
    const AuthSession session = signIn(*client);
    const QUrl url = runTask(client->signInURL(HostedAuthClient::Provider::Google, {}, {}));
    fake.failNext(QStringLiteral("logout"), 500, { { QStringLiteral("msg"), QStringLiteral("boom") } });
    runTask(client->signOut(HostedAuthClient::SignOutScope::Local));
    ASSERT_FALSE(log.lines().isEmpty());
    for (const auto &line : log.lines()) {
        EXPECT_FALSE(line.text.contains(session.accessToken)) << line.text.toStdString();
        EXPECT_FALSE(line.text.contains(session.refreshToken)) << line.text.toStdString();
        EXPECT_FALSE(line.text.contains(QStringLiteral("secret-pw"))) << line.text.toStdString();
        EXPECT_FALSE(line.text.contains(QUrlQuery(url).queryItemValue(QStringLiteral("code_challenge"))));
    }
}

TEST(PkceTest, ChallengeIsTheS256OfTheVerifier)
{
    // base64url(SHA-256), unpadded, as Python's hashlib and base64 give it.
    EXPECT_EQ(Pkce::challenge(QStringLiteral("dBjftJeZ4CVP-1B0Ek5N9hBlN3sKDeGOBwkHTaY7Z9A")),
        QStringLiteral("lavsU9jgEUGORAWUiUgsfQIJ8nMOXHcRtGjgl5oGshE"));
    const QString verifier = Pkce::generateVerifier();
    EXPECT_GE(verifier.size(), 43);
    EXPECT_LE(verifier.size(), 128);
    EXPECT_NE(verifier, Pkce::generateVerifier());
}

} // namespace

namespace {

// The real Secret Service, inside the private keyring of scripts/with-test-services.sh.
TEST(HostedAuthClientSecretServiceTest, SessionSurvivesARestart)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_SECRET_SERVICE"))
        GTEST_SKIP() << "needs the Secret Service of scripts/with-test-services.sh";
    SecretServiceKeychain keychain;
    QNetworkAccessManager network;
    ManualClock clock;
    FakeAuthService fake { clock };
    HostedAuthClient::Options options;
    options.serviceURL = fake.url();
    options.publishableKey = QString::fromLatin1(FakeAuthService::publishableKey);
    options.keychain = &keychain;
    options.storageService = QStringLiteral("app.lirwen.test.secret-service");
    options.storageKey = AuthenticationManager::storageKey(fake.url());
    options.network = &network;

    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw"));
    AuthSession session;
    {
        HostedAuthClient client(options, clock);
        session = runTask(client.signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
    }
    {
        HostedAuthClient restarted(options, clock);
        ASSERT_TRUE(waitUntil([&] { return restarted.hasLoadedStoredSession(); }));
        EXPECT_EQ(restarted.currentSession(), session);
        runTask(restarted.signOut(HostedAuthClient::SignOutScope::Local));
    }
    HostedAuthClient signedOut(options, clock);
    ASSERT_TRUE(waitUntil([&] { return signedOut.hasLoadedStoredSession(); }));
    EXPECT_FALSE(signedOut.currentSession());
}

} // namespace
