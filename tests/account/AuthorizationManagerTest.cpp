#include "account/AuthorizationManager.h"

#include "app/PermissionChecker.h"
#include "platform/Env.h"
#include "support/AuthManagerFixture.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeGlobalShortcutControl.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/TestCase.h"

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct HistorySwitch {
    std::optional<QUuid> userID;
    bool isGuest = false;
    friend bool operator==(const HistorySwitch &, const HistorySwitch &) = default;
};

QCoro::Task<void> recordSwitch(QList<HistorySwitch> *switches, std::optional<QUuid> userID, bool isGuest)
{
    switches->append({ userID, isGuest });
    co_return;
}

class AuthorizationManagerTest : public AuthManagerFixture {
protected:
    void SetUp() override
    {
        makeManager();
        settleLaunch();
        accessibility.setTrusted(true);
        permissions = std::make_unique<PermissionChecker>(microphone, accessibility, settings, env);
        authorization = std::make_unique<AuthorizationManager>(
            *manager, *permissions, defaults,
            [this](std::optional<QUuid> id, bool guest) { return recordSwitch(&switches, id, guest); },
            [this] { ++resets; }, shortcuts);
    }

    void setGrants(bool microphoneGranted, bool accessibilityGranted)
    {
        microphone.status = microphoneGranted ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
        accessibility.setTrusted(accessibilityGranted);
        permissions->refresh();
    }

    AuthUser signInLocally(bool guest = false)
    {
        AuthSession session;
        session.accessToken = QStringLiteral("a");
        session.refreshToken = QStringLiteral("r");
        session.expiresAt = 1e10;
        session.user = AuthUser { QUuid::createUuid(), guest ? std::nullopt : std::optional(QStringLiteral("a@b.c")),
            guest, {}, {} };
        manager->setSession(session);
        manager->setCurrentUser(session.user);
        return session.user;
    }

    FakeMicrophoneAccess microphone;
    FakeAccessibilityTrust accessibility;
    FakeSettingsOpener settings;
    MapEnv env;
    FakeGlobalShortcutControl shortcuts;
    QList<HistorySwitch> switches;
    int resets = 0;
    std::unique_ptr<PermissionChecker> permissions;
    std::unique_ptr<AuthorizationManager> authorization;
};

enum class Event { Authenticated, OnboardingCompleted, SignedOut };

struct StateCase {
    const char *name;
    Event event;
    QVariant onboardingCompleted; // invalid: absent
    bool microphoneGranted;
    bool accessibilityGranted;
    bool hasSession;
    bool enabledBefore;
    bool enabledAfter;
    int installs;
};

class AuthorizationStateTest : public AuthorizationManagerTest, public ::testing::WithParamInterface<StateCase> { };

TEST_P(AuthorizationStateTest, ShortcutsFollowTheTable)
{
    const StateCase c = GetParam();
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), c.onboardingCompleted);
    setGrants(c.microphoneGranted, c.accessibilityGranted);
    if (c.hasSession)
        signInLocally();
    shortcuts.setShortcutsEnabled(c.enabledBefore);

    switch (c.event) {
    case Event::Authenticated:
        runTask(authorization->handleUserAuthenticated());
        break;
    case Event::OnboardingCompleted:
        authorization->handleOnboardingCompleted();
        break;
    case Event::SignedOut:
        authorization->handleUserSignedOut();
        break;
    }
    EXPECT_EQ(shortcuts.shortcutsEnabled(), c.enabledAfter);
    EXPECT_EQ(shortcuts.installs, c.installs);
    EXPECT_EQ(resets, c.event == Event::SignedOut ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AuthorizationStateTest,
    ::testing::Values(
        StateCase { "authenticatedOnboarded", Event::Authenticated, true, true, true, true, false, true, 1 },
        StateCase { "authenticatedAlreadyOn", Event::Authenticated, true, true, true, true, true, true, 0 },
        StateCase { "authenticatedNoAccessibility", Event::Authenticated, true, true, false, true, false, false, 0 },
        StateCase { "authenticatedNoMicrophone", Event::Authenticated, true, false, true, true, false, false, 0 },
        StateCase {
            "authenticatedOnboardingAbsent", Event::Authenticated, QVariant(), true, true, true, false, false, 0 },
        StateCase { "authenticatedOnboardingNotBoolean", Event::Authenticated, QStringLiteral("yes"), true, true, true,
            false, false, 0 },
        StateCase {
            "onboardingWithSession", Event::OnboardingCompleted, QVariant(), false, false, true, false, true, 1 },
        StateCase { "onboardingWithoutSession", Event::OnboardingCompleted, true, true, true, false, false, false, 0 },
        StateCase { "signedOutWhileOn", Event::SignedOut, true, true, true, true, true, false, 0 },
        StateCase { "signedOutWhileOff", Event::SignedOut, true, true, true, false, false, false, 0 }),
    test::CaseName());

TEST_F(AuthorizationManagerTest, HistoryFollowsTheAccountAndTheGuest)
{
    const AuthUser account = signInLocally();
    runTask(authorization->handleUserAuthenticated());
    const AuthUser guest = signInLocally(true);
    runTask(authorization->handleUserAuthenticated());
    manager->setCurrentUser(std::nullopt);
    runTask(authorization->handleUserAuthenticated());
    authorization->handleUserSignedOut();
    EXPECT_TRUE(waitUntil([&] { return switches.size() == 4; }));
    EXPECT_EQ(switches,
        (QList<HistorySwitch> {
            { account.id, false }, { guest.id, true }, { std::nullopt, false }, { std::nullopt, false } }));
}

TEST_F(AuthorizationManagerTest, MissingUserStillTurnsTheShortcutsOnWhenOnboarded)
{
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    runTask(authorization->handleUserAuthenticated());
    EXPECT_TRUE(shortcuts.shortcutsEnabled());
    EXPECT_TRUE(log.contains(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));
}

TEST_F(AuthorizationManagerTest, NotOnboardedLeavesTheShortcutsForLater)
{
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    setGrants(true, false);
    runTask(authorization->handleUserAuthenticated());
    EXPECT_FALSE(shortcuts.shortcutsEnabled());
    EXPECT_TRUE(log.contains(
        QStringLiteral("User authenticated but onboarding not complete, shortcuts will be enabled later")));
    // The grant given later counts at the next sign-in.
    setGrants(true, true);
    runTask(authorization->handleUserAuthenticated());
    EXPECT_TRUE(shortcuts.shortcutsEnabled());
}

TEST_F(AuthorizationManagerTest, GrantsArrivingAfterTheSignInTurnTheShortcutsOnAndLosingAccessibilityOff)
{
    // Started at login before the sound server and the accessibility bus.
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    setGrants(false, false);
    signInLocally();
    runTask(authorization->handleUserAuthenticated());
    EXPECT_FALSE(shortcuts.shortcutsEnabled());

    microphone.change(AudioAuthorizationStatus::Authorized);
    EXPECT_TRUE(waitUntil([&] { return permissions->microphoneGranted(); }));
    EXPECT_FALSE(shortcuts.shortcutsEnabled()) << "accessibility is still missing";
    accessibility.change(true);
    EXPECT_TRUE(shortcuts.shortcutsEnabled());
    EXPECT_EQ(shortcuts.installs, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Permissions granted after sign-in, enabling shortcuts")));

    // A sound server restarting leaves them on.
    microphone.change(AudioAuthorizationStatus::NotDetermined);
    EXPECT_TRUE(waitUntil([&] { return !permissions->microphoneGranted(); }));
    EXPECT_TRUE(shortcuts.shortcutsEnabled());
    microphone.change(AudioAuthorizationStatus::Authorized);
    EXPECT_TRUE(waitUntil([&] { return permissions->microphoneGranted(); }));
    EXPECT_EQ(shortcuts.installs, 1);

    // The accessibility bus gone: off, with a line in the log; back: on again.
    accessibility.change(false);
    EXPECT_FALSE(shortcuts.shortcutsEnabled());
    EXPECT_TRUE(log.contains(QStringLiteral("Accessibility access went away, disabling shortcuts")));
    accessibility.change(true);
    EXPECT_TRUE(shortcuts.shortcutsEnabled());
    EXPECT_EQ(shortcuts.installs, 2);
}

TEST_F(AuthorizationManagerTest, GrantsWithoutASessionOrOnboardingLeaveTheShortcutsOff)
{
    for (const bool signedIn : { false, true }) {
        defaults.set(
            AuthorizationManager::onboardingCompletedSetting.key(), signedIn ? QVariant(false) : QVariant(true));
        setGrants(false, false);
        if (signedIn)
            signInLocally();
        accessibility.change(true);
        microphone.change(AudioAuthorizationStatus::Authorized);
        EXPECT_TRUE(waitUntil([&] { return permissions->microphoneGranted(); }));
        EXPECT_FALSE(shortcuts.shortcutsEnabled()) << signedIn;
    }
}

} // namespace
