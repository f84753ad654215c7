#include "app/SignInRecords.h"
#include "support/AuthManagerFixture.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingAuthorizationHandler.h"
#include "support/TestCase.h"

#include <QJsonDocument>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;
using Call = RecordingAuthorizationHandler::Call;

namespace {

const QString email = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("pw");

class AuthEventsTest : public AuthManagerFixture {
protected:
    // A session left in the Keychain by an earlier run, expiring `secondsLeft` from now.
    AuthSession storeSession(double secondsLeft, QJsonObject metadata = recordedPlatform())
    {
        if (!fake.userByEmail(email))
            fake.addUser(email, password, std::move(metadata));
        auto client = makeClient();
        AuthSession session = runTask(client->signInWithPassword(email, password));
        session.expiresAt = double(clock.now().toMSecsSinceEpoch()) / 1000.0 + secondsLeft;
        keychain.setItem(service, AuthenticationManager::storageKey(fake.url()),
            QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
        fake.clearRequests();
        return session;
    }

    // The manager of a new launch, handing over to the recording handler.
    AuthenticationManager &launch()
    {
        makeManager();
        manager->setAuthorizationHandler(&handler);
        return *manager;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : analytics.events())
            names << event.name;
        return names;
    }

    void announce(AuthChangeEvent event, std::optional<AuthSession> session = std::nullopt)
    {
        manager->supabase().announce({ event, std::move(session) });
    }

    RecordingAnalyticsClient analytics;
    RecordingAuthorizationHandler handler;
};

// How the first announcement of a launch ends the start-up phase.
struct LaunchCase {
    const char *name;
    std::optional<double> secondsLeft; // none: nothing stored
    bool expired;
    bool refreshAnswers; // an expired session's refresh answers; else it stalls past the 8 s
};

class LaunchTest : public AuthEventsTest, public ::testing::WithParamInterface<LaunchCase> { };

TEST_P(LaunchTest, FirstAnnouncementDecidesTheStartUp)
{
    const LaunchCase c = GetParam();
    std::optional<AuthSession> stored;
    if (c.secondsLeft)
        stored = storeSession(*c.secondsLeft);
    if (c.expired)
        fake.stallNext(QStringLiteral("token"));
    launch();
    EXPECT_TRUE(manager->isInitializingSession());

    if (!stored) {
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
        EXPECT_FALSE(manager->session());
        EXPECT_FALSE(manager->currentUser());
        EXPECT_TRUE(handler.calls().isEmpty());
        EXPECT_TRUE(eventNames().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("No existing session")));
        return;
    }

    if (!c.expired) {
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
        EXPECT_EQ(manager->session(), stored);
        EXPECT_EQ(manager->currentUser(), stored->user);
        EXPECT_FALSE(manager->isRefreshingSession());
        EXPECT_EQ(handler.calls(), QList<Call> { Call::Authenticated });
        EXPECT_EQ(eventNames(), QStringList { QStringLiteral("auth_session_restored") });
        EXPECT_TRUE(fake.requests(QStringLiteral("token")).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Session restored")));
        return;
    }

    // Expired: shown at once, handed over, refreshed under the time-out.
    EXPECT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    EXPECT_EQ(manager->session(), stored);
    EXPECT_EQ(handler.calls(), QList<Call> { Call::Authenticated });
    EXPECT_TRUE(manager->isRefreshingSession());
    EXPECT_TRUE(manager->isInitializingSession());
    EXPECT_TRUE(manager->hasInitialSessionRefreshTimeout());
    EXPECT_TRUE(eventNames().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Initial session is expired, waiting for token refresh...")));

    if (c.refreshAnswers) {
        fake.releaseStalled();
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
        EXPECT_FALSE(manager->isRefreshingSession());
        EXPECT_NE(manager->session()->accessToken, stored->accessToken);
        EXPECT_EQ(handler.calls(), (QList<Call> { Call::Authenticated, Call::Authenticated }));
        EXPECT_EQ(eventNames(), QStringList { QStringLiteral("auth_token_refreshed") });
        EXPECT_FALSE(manager->hasInitialSessionRefreshTimeout());
    } else {
        clock.advance(7999ms);
        QCoreApplication::processEvents();
        EXPECT_TRUE(manager->isInitializingSession());
        clock.advance(1ms);
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
        EXPECT_FALSE(manager->isRefreshingSession());
        EXPECT_EQ(manager->session(), stored);
        EXPECT_TRUE(log.contains(
            QStringLiteral("Initial refresh did not finish in time; keeping local session (e.g. offline)")));
        fake.releaseStalled();
    }
}

INSTANTIATE_TEST_SUITE_P(StoredSessions, LaunchTest,
    ::testing::Values(LaunchCase { "none", std::nullopt, false, false },
        LaunchCase { "twentyNineSeconds", 29, true, true }, LaunchCase { "exactlyThirtySeconds", 30, false, false },
        LaunchCase { "valid", 3600, false, false },
        LaunchCase { "stalledRefreshEndsAtEightSeconds", -120, true, false }),
    test::CaseName());

TEST_F(AuthEventsTest, UnreadableOrLockedKeychainStartsSignedOutAndLeavesTheItem)
{
    const QString key = AuthenticationManager::storageKey(fake.url());
    for (const bool locked : { false, true }) {
        SCOPED_TRACE(locked ? "locked" : "unreadable");
        keychain.setItem(service, key, "{\"access_token\":");
        keychain.setFailing(locked);
        launch();
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
        EXPECT_FALSE(manager->session());
        EXPECT_TRUE(handler.calls().isEmpty());
        keychain.setFailing(false);
        EXPECT_EQ(keychain.item(service, key), QByteArray("{\"access_token\":"));
        manager.reset();
    }
}

// A keyring that answers late, or later than the Keychain's own limit: the start-up phase
// (the window's loading screen) lasts until it has answered, and the stored user comes back
// signed in; at no moment is the user shown as signed out.
struct LateKeyringCase {
    const char *name;
    int timedOutReads; // answered as timed out before the one that reads the item
    bool verifierOnly; // only the code verifier's reads time out
};

class LateKeyringTest : public AuthEventsTest, public ::testing::WithParamInterface<LateKeyringCase> { };

TEST_P(LateKeyringTest, TheStoredUserIsNeverShownSignedOut)
{
    const LateKeyringCase c = GetParam();
    const AuthSession stored = storeSession(3600);
    const QString verifierKey = makeClient()->codeVerifierKey();
    keychain.setItem(service, verifierKey, "a-pending-sign-up-verifier");
    keychain.holdReads();
    keychain.timeOutNextReads(c.timedOutReads, c.verifierOnly ? verifierKey : QString());
    const int readsBefore = keychain.readCount();
    launch();
    bool shownSignedOut = false;
    const auto look
        = [&] { shownSignedOut = shownSignedOut || (!manager->isInitializingSession() && manager->needsSignIn()); };
    QObject::connect(manager.get(), &AuthenticationManager::isInitializingSessionChanged, manager.get(), look);
    QObject::connect(manager.get(), &AuthenticationManager::needsSignInChanged, manager.get(), look);

    ASSERT_TRUE(waitUntil([&] { return keychain.heldReadCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->isInitializingSession()) << "the loading screen while the keyring says nothing";
    EXPECT_TRUE(handler.calls().isEmpty());
    keychain.releaseReads();

    EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    EXPECT_FALSE(shownSignedOut);
    EXPECT_EQ(manager->session(), stored);
    EXPECT_FALSE(manager->needsSignIn());
    EXPECT_EQ(handler.calls(), QList<Call> { Call::Authenticated }) << "the shortcuts come on after the restore";
    EXPECT_TRUE(manager->supabase().hasPendingCodeFlow()) << "the verifier is read as patiently";
    EXPECT_EQ(keychain.readCount() - readsBefore, 2 + c.timedOutReads);
}

INSTANTIATE_TEST_SUITE_P(Answers, LateKeyringTest,
    ::testing::Values(LateKeyringCase { "late", 0, false }, LateKeyringCase { "afterTheLimit", 1, false },
        LateKeyringCase { "afterTheLimitThreeTimes", 3, false }, LateKeyringCase { "verifierAfterTheLimit", 2, true }),
    test::CaseName());

// A keyring that never answers is given up after the last attempt, as one that is not there.
TEST_F(AuthEventsTest, AKeyringThatNeverAnswersStartsSignedOutAfterTheLastAttempt)
{
    const QString key = AuthenticationManager::storageKey(fake.url());
    storeSession(3600);
    keychain.timeOutNextReads(HostedAuthClient::storedItemReadAttempts, key);
    const int readsBefore = keychain.readCount();
    launch();
    EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    EXPECT_FALSE(manager->session());
    EXPECT_TRUE(keychain.contains(service, key)) << "the item stays for the next launch";
    EXPECT_TRUE(log.contains(QStringLiteral("Keychain unavailable; no stored session")));
    EXPECT_EQ(keychain.readCount() - readsBefore, HostedAuthClient::storedItemReadAttempts + 1) << "and the verifier's";
}

TEST_F(AuthEventsTest, RestoredSessionSetsTheCrashUserSeedsTheLoginMethodAndSendsItsProperties)
{
    const AuthSession stored = storeSession(3600);
    launch();
    ASSERT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    ASSERT_TRUE(crashes.user());
    EXPECT_EQ(crashes.user()->email, email);
    EXPECT_EQ(SignInRecords(defaults).lastLoginMethod(), QStringLiteral("email"));
    EXPECT_EQ(SignInRecords(defaults).lastLoginEmail(), email);
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().properties,
        (QVariantMap { { QStringLiteral("provider"), QStringLiteral("email") }, { QStringLiteral("has_email"), true },
            { QStringLiteral("is_guest"), false } }));
    EXPECT_FALSE(events.first().userProperties);
}

TEST_F(AuthEventsTest, AnnouncementsWaitForTheOneBeingHandled)
{
    storeSession(3600);
    handler.holdNext();
    launch();
    ASSERT_TRUE(waitUntil([&] { return handler.isHolding(); }));

    // Signed out while the restore is still suspended in the hand-over: it waits its turn.
    runTask(manager->supabase().signOut(HostedAuthClient::SignOutScope::Local));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(manager->session());
    EXPECT_TRUE(manager->isInitializingSession());
    EXPECT_EQ(handler.calls(), QList<Call> { Call::Authenticated });

    handler.release();
    EXPECT_TRUE(waitUntil([&] { return handler.calls().size() == 2; }));
    EXPECT_EQ(handler.calls(), (QList<Call> { Call::Authenticated, Call::SignedOut }));
    EXPECT_FALSE(manager->session());
    EXPECT_EQ(eventNames(),
        (QStringList { QStringLiteral("auth_session_restored"), QStringLiteral("auth_sign_out_completed") }));
}

TEST_F(AuthEventsTest, SignInAndSignOutOfAnAccountAndOfAGuest)
{
    for (const bool guest : { false, true }) {
        SCOPED_TRACE(guest ? "guest" : "account");
        launch();
        settleLaunch();
        manager->setAwaitingSignInChoice(!guest);
        handler = RecordingAuthorizationHandler();
        if (guest) {
            runTask(manager->supabase().signInAnonymously({}));
        } else {
            if (!fake.userByEmail(email))
                fake.addUser(email, password, recordedPlatform());
            runTask(manager->supabase().signInWithPassword(email, password));
        }
        ASSERT_TRUE(waitUntil([&] { return handler.calls().size() == 1; }));
        EXPECT_FALSE(manager->isAwaitingSignInChoice());
        EXPECT_EQ(manager->currentUser()->isAnonymous, guest);
        EXPECT_EQ(eventNames().last(), QStringLiteral("auth_sign_in_completed"));
        EXPECT_EQ(analytics.events().last().properties->value(QStringLiteral("is_guest")).toBool(), guest);

        runTask(manager->supabase().signOut(HostedAuthClient::SignOutScope::Local));
        ASSERT_TRUE(waitUntil([&] { return handler.calls().size() == 2; }));
        EXPECT_EQ(handler.calls().last(), Call::SignedOut);
        EXPECT_FALSE(manager->session());
        EXPECT_FALSE(manager->currentUser());
        EXPECT_FALSE(crashes.user());
        // Only a full account is asked how to sign in again.
        EXPECT_EQ(manager->isAwaitingSignInChoice(), !guest);
        EXPECT_EQ(eventNames().last(), QStringLiteral("auth_sign_out_completed"));
        EXPECT_EQ(analytics.events().last().properties, QVariantMap());
        manager.reset();
    }
}

TEST_F(AuthEventsTest, SignedInWithoutASessionStillHandsOverAndEndsTheStartUp)
{
    launch();
    settleLaunch();
    manager->setInitializingSession(true);
    announce(AuthChangeEvent::SignedIn);
    ASSERT_TRUE(waitUntil([&] { return !handler.calls().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    EXPECT_TRUE(eventNames().isEmpty());
    EXPECT_FALSE(manager->isRecordingPlatform());
    EXPECT_TRUE(fake.requests(QStringLiteral("user")).isEmpty());
}

TEST_F(AuthEventsTest, IgnoredKindsAndUpdatesLeaveTheTimeOutRunning)
{
    launch();
    settleLaunch();
    manager->setInitializingSession(true);
    manager->scheduleInitialSessionRefreshTimeout();
    for (const AuthChangeEvent event : { AuthChangeEvent::PasswordRecovery, AuthChangeEvent::UserDeleted,
             AuthChangeEvent::MfaChallengeVerified, AuthChangeEvent::UserUpdated }) {
        announce(event);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(manager->hasInitialSessionRefreshTimeout());
        EXPECT_TRUE(manager->isInitializingSession());
    }
    EXPECT_TRUE(handler.calls().isEmpty());
    EXPECT_TRUE(eventNames().isEmpty());
}

TEST_F(AuthEventsTest, UserUpdatedHandsOverOnlyWhenAGuestBecomesAnAccount)
{
    struct Case {
        const char *name;
        bool wasGuest;
        bool isGuest;
        bool handsOver;
    };
    launch();
    settleLaunch();
    const AuthSession base = runTask(manager->supabase().signInAnonymously({}));
    ASSERT_TRUE(waitUntil([&] { return handler.calls().size() == 1; }));
    for (const Case c : { Case { "guestStaysGuest", true, true, false },
             Case { "guestBecomesAccount", true, false, true }, Case { "accountStaysAccount", false, false, false } }) {
        SCOPED_TRACE(c.name);
        AuthUser before = base.user;
        before.isAnonymous = c.wasGuest;
        manager->setCurrentUser(before);
        AuthSession updated = base;
        updated.user.isAnonymous = c.isGuest;
        updated.user.email = c.isGuest ? std::nullopt : std::optional<QString>(email);
        const int calls = int(handler.calls().size());
        announce(AuthChangeEvent::UserUpdated, updated);
        ASSERT_TRUE(waitUntil([&] { return manager->currentUser() == updated.user; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(handler.calls().size() - calls, c.handsOver ? 1 : 0);
        EXPECT_EQ(manager->session(), updated);
    }
}

TEST_F(AuthEventsTest, RefusedOnDemandRefreshReachesTheSignedOutHandling)
{
    launch();
    settleLaunch();
    fake.addUser(email, password, recordedPlatform());
    runTask(manager->supabase().signInWithPassword(email, password));
    ASSERT_TRUE(waitUntil([&] { return handler.calls().size() == 1; }));
    AuthSession nearlyExpired = *manager->session();
    nearlyExpired.expiresAt = double(clock.now().toMSecsSinceEpoch()) / 1000.0 + 10;
    manager->setSession(nearlyExpired);
    fake.revokeAllSessions();

    EXPECT_FALSE(runTask(manager->getValidAccessToken()));
    EXPECT_TRUE(waitUntil([&] { return handler.calls().size() == 2; }));
    EXPECT_EQ(handler.calls().last(), Call::SignedOut);
    EXPECT_FALSE(manager->session());
    EXPECT_TRUE(manager->isAwaitingSignInChoice());
    EXPECT_FALSE(keychain.contains(service, AuthenticationManager::storageKey(fake.url())));
}

TEST_F(AuthEventsTest, TheLoopEndsWithTheManager)
{
    launch();
    settleLaunch();
    manager.reset();
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Auth state stream ended")); }));
}

TEST_F(AuthEventsTest, AnalyticsPropertiesFallBackWhereTheRecordSaysNothing)
{
    AuthUser user { QUuid::createUuid(), std::nullopt, true, {}, { { QStringLiteral("provider"), 7 } } };
    EXPECT_EQ(AuthenticationManager::authAnalyticsProperties(user),
        (QVariantMap { { QStringLiteral("provider"), QStringLiteral("unknown") },
            { QStringLiteral("has_email"), false }, { QStringLiteral("is_guest"), true } }));
    user.appMetadata = {};
    EXPECT_EQ(AuthenticationManager::authAnalyticsProperties(user).value(QStringLiteral("provider")),
        QStringLiteral("unknown"));
}

TEST_F(AuthEventsTest, NonFiniteExpiryCountsAsExpired)
{
    AuthSession session;
    session.expiresAt = std::numeric_limits<double>::infinity();
    EXPECT_LT(session.timeLeft(clock.now()), 0);
    session.expiresAt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_LT(session.timeLeft(clock.now()), 0);
}

TEST_F(AuthEventsTest, WaitUntilSessionInitialized)
{
    launch();
    auto finished = [](QCoro::Task<void> &&task, bool &done) -> QCoro::Task<void> {
        co_await std::move(task);
        done = true;
    };

    // The phase ends meanwhile: the wait returns with it.
    bool done = false;
    auto waiting = finished(manager->waitUntilSessionInitialized(), done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(manager->isInitializingSession());

    // Over already: at once.
    done = false;
    auto atOnce = finished(manager->waitUntilSessionInitialized(), done);
    EXPECT_TRUE(done);

    // Never ends: gives up after 10 s on the clock, not before.
    manager->setInitializingSession(true);
    done = false;
    auto stuck = finished(manager->waitUntilSessionInitialized(), done);
    clock.advance(9999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    clock.advance(1ms);
    EXPECT_TRUE(waitUntil([&] { return done; }));

    // Cancelled: returns too.
    CancellationToken token;
    done = false;
    auto cancelled = finished(manager->waitUntilSessionInitialized(token), done);
    token.cancel();
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

} // namespace
