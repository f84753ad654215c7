#include "support/AuthManagerFixture.h"
#include "support/TestCase.h"

#include <QSignalSpy>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

class SessionRefreshTest : public AuthManagerFixture {
protected:
    void SetUp() override
    {
        makeManager();
        settleLaunch();
    }

    std::optional<QString> token() { return runTask(manager->getValidAccessToken()); }

    bool reported(const QString &stage) const
    {
        for (const auto &event : crashes.events())
            if (event.scope.tags.at(QStringLiteral("auth_stage")) == stage)
                return true;
        return false;
    }
};

TEST_F(SessionRefreshTest, NoSessionNoTokenAndNoRequest)
{
    EXPECT_FALSE(token());
    runTask(manager->autoRefreshTick());
    clock.advance(5min);
    EXPECT_TRUE(fake.requests().isEmpty());
}

struct ThresholdCase {
    const char *name;
    double secondsLeft;
    bool refreshes;
};

class AccessTokenThresholdTest : public SessionRefreshTest, public ::testing::WithParamInterface<ThresholdCase> { };

TEST_P(AccessTokenThresholdTest, RefreshesWhenFewerThanThirtySecondsAreLeft)
{
    const AuthSession session = signIn(GetParam().secondsLeft);
    const int before = tokenRequests();
    const auto result = token();
    ASSERT_TRUE(result);
    EXPECT_EQ(tokenRequests() - before, GetParam().refreshes ? 1 : 0);
    EXPECT_EQ(*result == session.accessToken, !GetParam().refreshes);
    EXPECT_EQ(manager->session()->accessToken, *result);
    EXPECT_FALSE(manager->isRefreshingSession());
}

INSTANTIATE_TEST_SUITE_P(Thresholds, AccessTokenThresholdTest,
    ::testing::Values(ThresholdCase { "thirtyOne", 31, false }, ThresholdCase { "exactlyThirty", 30, false },
        ThresholdCase { "twentyNinePointNine", 29.9, true }, ThresholdCase { "expired", -600, true }),
    test::CaseName());

TEST_F(SessionRefreshTest, OnDemandRefreshReplacesSessionAndUser)
{
    signIn(10);
    QSignalSpy refreshing(manager.get(), &AuthenticationManager::isRefreshingSessionChanged);
    const auto result = token();
    ASSERT_TRUE(result);
    EXPECT_EQ(manager->session(), manager->supabase().currentSession());
    EXPECT_EQ(manager->currentUser(), manager->session()->user);
    EXPECT_EQ(refreshing.count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Access token expired, refreshing session...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Session refreshed successfully")));
    EXPECT_TRUE(crashes.events().isEmpty());
}

TEST_F(SessionRefreshTest, ConcurrentCallersShareOneRefresh)
{
    signIn(5);
    const int before = tokenRequests();
    auto both = [](AuthenticationManager &m) -> QCoro::Task<std::pair<std::optional<QString>, std::optional<QString>>> {
        auto a = m.getValidAccessToken();
        auto b = m.getValidAccessToken();
        auto first = co_await a;
        auto second = co_await b;
        co_return std::pair { first, second };
    };
    const auto [a, b] = runTask(both(*manager));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(tokenRequests() - before, 1);
}

TEST_F(SessionRefreshTest, OfflineOnDemandFailureKeepsTheSession)
{
    const AuthSession session = signIn(10);
    fake.setDropping(QStringLiteral("token"), true);
    EXPECT_FALSE(token());
    EXPECT_EQ(manager->session(), session);
    EXPECT_EQ(manager->currentUser(), session.user);
    EXPECT_FALSE(manager->isAwaitingSignInChoice());
    EXPECT_FALSE(manager->isRefreshingSession());
    EXPECT_TRUE(crashes.events().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Session refresh failed (likely offline); keeping local session")));
    EXPECT_TRUE(keychain.contains(service, AuthenticationManager::storageKey(fake.url())));

    // Back online, the next request refreshes.
    fake.setDropping(QStringLiteral("token"), false);
    EXPECT_TRUE(token());
}

class RejectedRefreshTest : public SessionRefreshTest, public ::testing::WithParamInterface<bool> { };

TEST_P(RejectedRefreshTest, SignsOutLocally)
{
    const bool guest = GetParam();
    crashes.setUser(CrashReportUser { QStringLiteral("someone"), std::nullopt });
    signIn(10, guest);
    auto stream = manager->supabase().stateChanges();
    runTask(stream->next()); // the initial session
    fake.revokeAllSessions();

    EXPECT_FALSE(token());
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(manager->currentUser());
    // A guest's session ends without asking how to sign in again.
    EXPECT_EQ(manager->isAwaitingSignInChoice(), !guest);
    EXPECT_EQ(defaults.boolValue(AuthenticationManager::awaitingSignInChoiceKey), !guest);
    EXPECT_TRUE(manager->needsSignIn());
    EXPECT_FALSE(crashes.user());
    const auto events = crashes.events();
    ASSERT_EQ(events.size(), 1);
    const auto &event = events.first();
    EXPECT_EQ(event.scope.tags.at(QStringLiteral("error_area")), QStringLiteral("authentication"));
    EXPECT_EQ(event.scope.tags.at(QStringLiteral("auth_provider")), QStringLiteral("session"));
    EXPECT_EQ(event.scope.tags.at(QStringLiteral("auth_stage")), QStringLiteral("refresh_session"));
    EXPECT_EQ(event.scope.extras.value(QStringLiteral("error_domain")).toString(), HostedAuthClientError::domain);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to refresh session")));

    // The signed-out handling runs, and the session does not come back at the next launch.
    const auto signedOut = runTask(stream->next());
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->event, AuthChangeEvent::SignedOut);
    EXPECT_FALSE(keychain.contains(service, AuthenticationManager::storageKey(fake.url())));
    EXPECT_EQ(fake.requests(QStringLiteral("logout")).size(), 1);
    manager.reset();
    EXPECT_FALSE(makeClient()->currentSession());
}

INSTANTIATE_TEST_SUITE_P(Users, RejectedRefreshTest, ::testing::Bool(),
    [](const auto &info) { return std::string(info.param ? "guest" : "account"); });

TEST_F(SessionRefreshTest, LoopChecksAtOnceThenEveryThirtySeconds)
{
    // A manager made with a session about to expire refreshes in its first check.
    signIn(100);
    const int before = tokenRequests();
    clock.advance(29s); // 71 s left, but no check is due yet
    EXPECT_EQ(tokenRequests(), before);
    clock.advance(1s); // the check at 30 s finds 70 s left
    EXPECT_TRUE(waitUntil([&] { return tokenRequests() == before + 1; }));
    EXPECT_TRUE(waitUntil([&] { return !manager->isRefreshingSession(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Auto-refresh: token near expiry, refreshing")));
    EXPECT_TRUE(log.contains(QStringLiteral("seconds_remaining")));
    EXPECT_TRUE(log.contains(QStringLiteral("Auto-refresh: session refreshed successfully")));
    // The fresh session (an hour) is left alone by the following checks.
    clock.advance(5min);
    QCoreApplication::processEvents();
    EXPECT_EQ(tokenRequests(), before + 1);
}

TEST_F(SessionRefreshTest, LoopThresholdIsNinetySecondsInclusive)
{
    for (const auto &[left, refreshes] : { std::pair { 90.5, false }, std::pair { 90.0, true } }) {
        SCOPED_TRACE(left);
        signIn(left);
        const int before = tokenRequests();
        runTask(manager->autoRefreshTick());
        EXPECT_EQ(tokenRequests() - before, refreshes ? 1 : 0);
    }
}

TEST_F(SessionRefreshTest, LoopSkipsWhileARefreshRuns)
{
    signIn(10);
    manager->setRefreshingSession(true);
    const int before = tokenRequests();
    runTask(manager->autoRefreshTick());
    EXPECT_EQ(tokenRequests(), before);
}

TEST_F(SessionRefreshTest, BackgroundFailureKeepsTheSessionAndEndsStartUp)
{
    struct Case {
        const char *name;
        bool offline;
    };
    for (const Case c : { Case { "offline", true }, Case { "rejected", false } }) {
        SCOPED_TRACE(c.name);
        const AuthSession session = signIn(10);
        if (c.offline)
            fake.setDropping(QStringLiteral("token"), true);
        else
            fake.revokeAllSessions();
        manager->setInitializingSession(true);
        manager->scheduleInitialSessionRefreshTimeout();
        const auto reportsBefore = crashes.events().size();

        runTask(manager->refreshSessionForAutoRefresh());
        EXPECT_EQ(manager->session(), session);
        EXPECT_EQ(manager->currentUser(), session.user);
        EXPECT_FALSE(manager->isInitializingSession());
        EXPECT_FALSE(manager->hasInitialSessionRefreshTimeout());
        EXPECT_FALSE(manager->isRefreshingSession());
        EXPECT_EQ(crashes.events().size() - reportsBefore, c.offline ? 0 : 1);
        EXPECT_EQ(reported(QStringLiteral("auto_refresh_session")), !c.offline);
        fake.setDropping(QStringLiteral("token"), false);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Auto-refresh: refresh failed (likely offline); keeping local session")));
    EXPECT_TRUE(log.contains(QStringLiteral("Auto-refresh: failed to refresh session")));
}

TEST_F(SessionRefreshTest, StalledLaunchRefreshTimesOutAfterEightSeconds)
{
    // The stored session has expired: shown at once, refreshed under the time-out.
    const AuthSession session = signIn(-60);
    fake.stallNext(QStringLiteral("token"));
    manager->setInitializingSession(true);
    manager->setRefreshingSession(true);
    manager->scheduleInitialSessionRefreshTimeout();
    auto refresh = manager->refreshSessionForAutoRefresh();
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));

    clock.advance(7900ms);
    EXPECT_TRUE(manager->isInitializingSession());
    clock.advance(100ms);
    EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    EXPECT_FALSE(manager->isRefreshingSession());
    EXPECT_EQ(manager->session(), session);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Initial refresh did not finish in time; keeping local session (e.g. offline)")));

    // The refresh still lands when it settles.
    fake.releaseStalled();
    runTask(std::move(refresh));
    EXPECT_NE(manager->session()->accessToken, session.accessToken);
    EXPECT_FALSE(manager->isInitializingSession());
}

TEST_F(SessionRefreshTest, TimeOutAfterTheSessionWasClearedShowsSignIn)
{
    manager->setCurrentUser(AuthUser { QUuid::createUuid(), std::nullopt, true, {}, {} });
    manager->setInitializingSession(true);
    manager->scheduleInitialSessionRefreshTimeout();
    clock.advance(8s);
    EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    EXPECT_FALSE(manager->currentUser());
    EXPECT_TRUE(log.contains(QStringLiteral("Session refresh timed out with no local session; showing sign-in")));
}

TEST_F(SessionRefreshTest, RescheduledTimeOutRestartsTheEightSeconds)
{
    manager->setInitializingSession(true);
    manager->scheduleInitialSessionRefreshTimeout();
    clock.advance(5s);
    manager->scheduleInitialSessionRefreshTimeout();
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->isInitializingSession());
    clock.advance(3s);
    EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
}

TEST_F(SessionRefreshTest, WakeChecksAtOnce)
{
    signIn(100);
    const int before = tokenRequests();
    // Asleep for 20 s: the 30 s loop tick is not due, the wake check runs and finds 80 s left.
    clock.suspend(20s);
    EXPECT_TRUE(waitUntil([&] { return tokenRequests() == before + 1 && !manager->isRefreshingSession(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("System woke from sleep; checking session freshness")));
}

TEST_F(SessionRefreshTest, LongSleepRefreshesOnce)
{
    signIn(100);
    const int before = tokenRequests();
    // The loop's sleep and the wake check both fall due; the second finds the refresh running.
    clock.suspend(3h);
    EXPECT_TRUE(waitUntil([&] { return tokenRequests() == before + 1 && !manager->isRefreshingSession(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(tokenRequests(), before + 1);
    EXPECT_GT(manager->session()->timeLeft(clock.now()), 3000);
}

TEST_F(SessionRefreshTest, NetworkErrorsAreTheOfflineCodesAtAnyDepth)
{
    const qint64 offline[] = { -1009, -1005, -1003, -1004, -1006, -1001, -1018, -1019, -1020, -1200 };
    for (qint64 code : offline)
        EXPECT_TRUE(AuthenticationManager::isNetworkError(PlatformError::url(code))) << code;
    EXPECT_FALSE(AuthenticationManager::isNetworkError(PlatformError::url(PlatformError::BadServerResponse)));
    EXPECT_FALSE(AuthenticationManager::isNetworkError(PlatformError::url(PlatformError::Cancelled)));

    PlatformError wrapped;
    wrapped.domain = QStringLiteral("Outer");
    PlatformError middle;
    middle.domain = QStringLiteral("Middle");
    middle.underlying
        = std::make_shared<const PlatformError>(PlatformError::url(PlatformError::NotConnectedToInternet));
    wrapped.underlying = std::make_shared<const PlatformError>(middle);
    EXPECT_TRUE(AuthenticationManager::isNetworkError(wrapped));
    PlatformError unrelated;
    unrelated.domain = QStringLiteral("Outer");
    unrelated.underlying = std::make_shared<const PlatformError>(PlatformError::url(PlatformError::BadServerResponse));
    EXPECT_FALSE(AuthenticationManager::isNetworkError(unrelated));
}

TEST_F(SessionRefreshTest, TokensNeverReachTheLogOrReports)
{
    const AuthSession session = signIn(10);
    token();
    const AuthSession refreshed = *manager->session();
    fake.revokeAllSessions();
    manager->setSession(
        AuthSession { refreshed.accessToken, refreshed.refreshToken, refreshed.tokenType, 0, refreshed.user });
    token();
    for (const auto &line : log.lines())
        for (const QString &secret :
            { session.accessToken, session.refreshToken, refreshed.accessToken, refreshed.refreshToken })
            EXPECT_FALSE(line.text.contains(secret)) << line.text.toStdString();
    for (const auto &event : crashes.events())
        EXPECT_FALSE(event.error.localizedDescription.contains(refreshed.refreshToken));
    // The defaults hold the sign-in choice and records, never a token.
    for (const QString &key : defaults.keys())
        for (const QString &secret : { refreshed.accessToken, refreshed.refreshToken })
            EXPECT_FALSE(defaults.object(key).toString().contains(secret)) << key.toStdString();
}

} // namespace
