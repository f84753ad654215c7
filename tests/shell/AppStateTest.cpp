#include "shell/AppState.h"

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/PermissionChecker.h"
#include "assistant/ConversationPanelManager.h"
#include "assistant/ConversationStore.h"
#include "assistant/SidebarPanelManager.h"
#include "assistant/TodoStore.h"
#include "assistant/ToolManager.h"
#include "backend/ConversationAPIClient.h"
#include "dictation/RecordingPanelViewModel.h"
#include "history/DictationHistory.h"
#include "panel/RecordingPanelManager.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/secret/SecretServiceKeychain.h"
#include "support/AppStateRig.h"
#include "support/FakeGlobalShortcutControl.h"
#include "support/InMemoryKeychain.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingCrashReporter.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString email = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("pw");

// The platform under one launch of the application state, with the analytics and crash
// reports of the launch recorded.
class AppStateFixture : public ::testing::Test, public AppStateRig {
protected:
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : analytics.events())
            names << event.name;
        return names;
    }

    RecordingAnalyticsClient analytics;
    RecordingCrashReporter crashes;
};

TEST_F(AppStateFixture, BuildsTheStoresAndInstallsTheSharedInstances)
{
    UserDefaults defaults;
    InMemoryKeychain keychain;
    auto state = launch(defaults, keychain);
    AppState::setShared(state.get());
    EXPECT_EQ(AuthenticationManager::shared(), &state->authenticationManager());
    EXPECT_EQ(AuthorizationManager::shared(), &state->authorizationManager());
    EXPECT_EQ(PermissionChecker::shared(), &state->permissionChecker());
    EXPECT_EQ(state->authenticationManager().authorizationHandler(), &state->authorizationManager());
    // The set-up resolved the backend's base URL and the redirect URL once.
    EXPECT_EQ(state->authenticationManager().apiClient().http().baseURL(), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(state->authenticationManager().oauthRedirectURL(), QUrl(QStringLiteral("pelko://auth/callback")));
    EXPECT_EQ(state->conversationAPIClient().http().baseURL(), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_FALSE(state->dictationHistory().userID());
    EXPECT_FALSE(state->onboardingGmailDemoActive());
    EXPECT_TRUE(state->hasAudioCleanupTask());
    // Signing out with nothing shown changes nothing and raises nothing.
    state->resetForSignOut();

    state.reset();
    EXPECT_FALSE(AppState::shared());
    EXPECT_FALSE(AuthenticationManager::shared());
    EXPECT_FALSE(AuthorizationManager::shared());
    EXPECT_FALSE(PermissionChecker::shared());
}

TEST_F(AppStateFixture, SignOutBringsTheSessionBackToRest)
{
    UserDefaults defaults;
    InMemoryKeychain keychain;
    auto state = launch(defaults, keychain);
    // The panel starts with the store's first conversation; the tool manager is the hand-off.
    ASSERT_EQ(state->conversationStore().conversations().size(), 1);
    ConversationPanelManager &conversationPanel = state->conversationPanelManager();
    EXPECT_EQ(conversationPanel.conversation(), state->conversationStore().conversations().first());
    // An assistant request of the session reaches the panel through the tool manager.
    RecordingSessionResult request;
    request.transcript = QStringLiteral("What is on my list?");
    request.mode = RecordingMode::Assistant;
    RecordingPanelViewModel *session = &state->recordingPanelViewModel();
    runTask(session->actionHandler().handleAssistantMode(request, AppContext()));
    EXPECT_TRUE(conversationPanel.isPanelVisible());
    // The account hooks bring the window up through the session's seam.
    state->bringApplicationToFront();
    EXPECT_EQ(mainWindowShows, 1);
    EXPECT_EQ(&session->recordingService(), &state->recordingService());
    EXPECT_EQ(&session->dictationHistory(), &state->dictationHistory());

    // A notice goes at once; idle is left alone.
    session->setSessionState(RecordingSessionState::error(QStringLiteral("Failed to record audio")));
    state->resetForSignOut();
    EXPECT_EQ(session->sessionState(), RecordingSessionState::idle());
    EXPECT_EQ(session->recordingSessionGeneration(), 0u);
    state->resetForSignOut();
    EXPECT_EQ(session->recordingSessionGeneration(), 0u);

    // A recording is cancelled, not processed.
    session->setSessionState(RecordingSessionState::recording());
    state->resetForSignOut();
    EXPECT_EQ(session->sessionState(), RecordingSessionState::idle());
    EXPECT_EQ(session->recordingSessionGeneration(), 1u);

    // A processing is cancelled and leaves after the capsule's dismissal.
    session->setSessionState(RecordingSessionState::processing());
    state->resetForSignOut();
    EXPECT_EQ(session->recordingSessionGeneration(), 2u);
    ASSERT_TRUE(waitUntil([&] { return session->isCapsuleDismissing(); }));
    clock.advance(50ms);
    EXPECT_TRUE(waitUntil([&] { return session->sessionState() == RecordingSessionState::idle(); }));

    // The todo hint is hidden.
    SidebarPanelManager &hint = state->sidebarPanelManager();
    hint.show();
    ASSERT_TRUE(hint.panel());
    state->resetForSignOut();
    EXPECT_FALSE(hint.panel() && hint.panel()->isVisible());
}

// Leaving the onboarding's practice steps unfinished rests the session, but the todo hint
// stays up until the sign-out.
TEST_F(AppStateFixture, LeavingOnboardingKeepsTheTodoHint)
{
    UserDefaults defaults;
    InMemoryKeychain keychain;
    auto state = launch(defaults, keychain);
    RecordingPanelViewModel &session = state->recordingPanelViewModel();
    session.setSessionState(RecordingSessionState::recording());
    SidebarPanelManager &hint = state->sidebarPanelManager();
    hint.show();
    ASSERT_TRUE(hint.panel());

    state->resetLeavingOnboarding();
    EXPECT_EQ(session.sessionState(), RecordingSessionState::idle());
    ASSERT_TRUE(hint.panel());
    EXPECT_TRUE(hint.panel()->isVisible());

    state->resetForSignOut();
    EXPECT_FALSE(hint.panel() && hint.panel()->isVisible());
}

TEST_F(AppStateFixture, AudioCleanUpRunsAtOnceThenDailyAndOnlyOnce)
{
    UserDefaults defaults;
    InMemoryKeychain keychain;
    QList<QDateTime> runs;
    auto state = launch(defaults, keychain, [&runs](const QDateTime &now) { runs << now; });
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first(), clock.now());
    clock.advance(86'399s);
    EXPECT_EQ(runs.size(), 1);
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return runs.size() == 2; }));

    // Started again: the old task ends, the new one runs at once and then keeps the day.
    state->startAudioCleanupTask();
    EXPECT_EQ(runs.size(), 3);
    clock.advance(86'400s);
    EXPECT_TRUE(waitUntil([&] { return runs.size() == 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.size(), 4);

    // Gone with the state.
    state.reset();
    clock.advance(86'400s);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.size(), 4);
}

class RelaunchTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "needs the D-Bus session with a keyring of scripts/with-test-services.sh";
    }

    QString storageKey() const { return AuthenticationManager::storageKey(fake.url()); }

    QByteArray secretTool(const QString &command) const
    {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"),
            { command, QStringLiteral("server"), bundleIdentifier, QStringLiteral("user"), storageKey() });
        tool.waitForFinished(30'000);
        return tool.readAllStandardOutput().trimmed();
    }
    // The session item as secret-tool finds it (binary items are kept in base64).
    QByteArray sessionItem() const { return QByteArray::fromBase64(secretTool(QStringLiteral("lookup"))); }
    bool sessionItemListed() const { return !secretTool(QStringLiteral("search")).isEmpty(); }

    QList<QJsonObject> platformUpdates() const
    {
        QList<QJsonObject> out;
        for (const auto &request : fake.requests(QStringLiteral("user")))
            if (request.json().value(QStringLiteral("data")).toObject().contains(QStringLiteral("platforms")))
                out << request.json().value(QStringLiteral("data")).toObject();
        return out;
    }

    const QString settingsPath = home.filePath(QStringLiteral("config/Pelko/settings.json"));
};

TEST_F(RelaunchTest, SignedInAccountIsRestoredAtTheNextLaunch)
{
    const QUuid account = fake.addUser(email, password);
    {
        JsonFileUserDefaults defaults(settingsPath);
        SecretServiceKeychain keychain;
        auto state = launch(defaults, keychain);
        AuthenticationManager &auth = state->authenticationManager();
        ASSERT_TRUE(waitUntil([&] { return !auth.isInitializingSession(); }, 20'000));
        runTask(auth.supabase().signInWithPassword(email, password));
        ASSERT_TRUE(waitUntil([&] { return state->dictationHistory().userID() == account; }, 20'000));
        // The sign-in records the platform, and the Keychain keeps the updated record.
        ASSERT_TRUE(waitUntil([&] { return sessionItem().contains("first_seen_at"); }, 30'000));
        EXPECT_TRUE(waitUntil([&] { return !auth.isRecordingPlatform(); }));
    }
    analytics.events(); // the first launch's events are in
    const int firstLaunchEvents = int(analytics.events().size());

    JsonFileUserDefaults defaults(settingsPath);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    SecretServiceKeychain keychain;
    auto state = launch(defaults, keychain);
    FakeGlobalShortcutControl shortcuts;
    state->authorizationManager().setShortcutControl(shortcuts);
    AuthenticationManager &auth = state->authenticationManager();
    ASSERT_TRUE(waitUntil([&] { return !auth.isInitializingSession(); }, 20'000));
    ASSERT_TRUE(auth.session());
    EXPECT_TRUE(waitUntil([&] { return state->dictationHistory().userID() == account; }));
    EXPECT_FALSE(state->dictationHistory().isGuest());

    const auto events = analytics.events().mid(firstLaunchEvents);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().name, QStringLiteral("auth_session_restored"));
    EXPECT_EQ(events.first().properties,
        (QVariantMap { { QStringLiteral("provider"), QStringLiteral("email") }, { QStringLiteral("has_email"), true },
            { QStringLiteral("is_guest"), false } }));

    // One platform record across both launches: the sign-in's.
    const auto updates = platformUpdates();
    ASSERT_EQ(updates.size(), 1);
    const QString firstSeen = updates.first()
                                  .value(QStringLiteral("platforms"))
                                  .toObject()
                                  .value(QStringLiteral("mac"))
                                  .toObject()
                                  .value(QStringLiteral("first_seen_at"))
                                  .toString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")).match(firstSeen).hasMatch())
        << firstSeen.toStdString();

    // Onboarded with both grants: the restore turned the shortcuts on, two refreshes leave them.
    EXPECT_TRUE(shortcuts.shortcutsEnabled());
    for (int i = 0; i < 2; ++i)
        runTask(auth.refreshSessionForAutoRefresh());
    EXPECT_TRUE(waitUntil([&] { return eventNames().count(QStringLiteral("auth_token_refreshed")) == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shortcuts.installs, 1);
    EXPECT_TRUE(shortcuts.shortcutsEnabled());

    // Revoked at the service, a token asked for with under 30 s left ends the session here.
    AuthSession nearlyExpired = *auth.session();
    nearlyExpired.expiresAt = double(clock.now().toMSecsSinceEpoch()) / 1000.0 + 10;
    auth.setSession(nearlyExpired);
    fake.revokeAllSessions();
    EXPECT_FALSE(runTask(auth.getValidAccessToken()));
    EXPECT_TRUE(waitUntil([&] { return !shortcuts.shortcutsEnabled(); }));
    EXPECT_TRUE(waitUntil([&] { return !state->dictationHistory().userID(); }));
    EXPECT_FALSE(auth.session());
    EXPECT_TRUE(waitUntil([&] { return !sessionItemListed(); }, 30'000));
    EXPECT_EQ(platformUpdates().size(), 1);
}

} // namespace
