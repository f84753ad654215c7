#include "shell/AppState.h"

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "assistant/ConversationStore.h"
#include "assistant/SidebarPanelManager.h"
#include "assistant/TodoPanelManager.h"
#include "assistant/TodoStore.h"
#include "assistant/ToolManager.h"
#include "audio/AudioInputDeviceManager.h"
#include "backend/ConversationAPIClient.h"
#include "dictation/RecordingPanelViewModel.h"
#include "history/DictationHistory.h"
#include "kit/ViewSetup.h"
#include "panel/PanelDesktopStandIns.h"
#include "panel/QtPanelWindow.h"
#include "panel/RecordingPanelManager.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/secret/SecretServiceKeychain.h"
#include "platform/xdg/DesktopApplications.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeAuthService.h"
#include "support/FakeConversationPanel.h"
#include "support/FakeGlobalShortcutControl.h"
#include "support/FakeKeyEventPoster.h"
#include "support/FakeKeyEventSource.h"
#include "support/FakeLocaleServices.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeNetworkPathMonitor.h"
#include "support/FakeScreenGeometry.h"
#include "support/FakeSettingsOpener.h"
#include "support/FakeSystemVolume.h"
#include "support/InMemoryKeychain.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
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

// The platform under one launch of the application state: private folders, the fake
// hosted-auth service on loopback, and fakes for the desktop's devices and grants.
class AppStateFixture : public ::testing::Test {
protected:
    AppStateFixture()
    {
        env.set(QStringLiteral("HOME"), home.path());
        env.set(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.set(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.set(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        env.set(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.set(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
        accessibility.setTrusted(true);
        prepareViewEngine(engine, clock);
        screens.screens = { { QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800) } };
    }

    std::unique_ptr<AppState> launch(UserDefaults &defaults, Keychain &keychain,
        std::function<void(const QDateTime &)> cleanup = {}, bool withSession = false)
    {
        std::optional<AppState::Session> session;
        if (withSession)
            session.emplace(AppState::Session {
                .keySource = keySource,
                .keyPoster = keyPoster,
                .pasteboard = pasteboard,
                .networkMonitor = std::make_unique<FakeNetworkPathMonitor>(),
                .showMainWindow = [this] { ++mainWindowShows; },
                .engine = engine,
                .screens = screens,
                .panelScreens = panelScreens,
                .focusInspector = inspector,
                .desktopEvents = desktopEvents,
                .pointerMonitor = pointer,
                .conversationPanel = &conversationPanel,
            });
        inputDevices = std::make_unique<AudioInputDeviceManager>(devices, center, defaults);
        auto state = std::make_unique<AppState>(AppState::Services {
            .info = info,
            .env = env,
            .folders = folders,
            .defaults = defaults,
            .keychain = keychain,
            .clock = clock,
            .center = center,
            .network = &network,
            .inputDevices = *inputDevices,
            .captureUnits = [] { return std::unique_ptr<CaptureUnit>(); },
            .microphone = microphone,
            .systemVolume = volume,
            .locales = locales,
            .accessibilityTrust = accessibility,
            .settingsOpener = settings,
            .applications = &applications,
            .authServiceURL = fake.url(),
            .authPublishableKey = QString::fromLatin1(FakeAuthService::publishableKey),
            .cleanupExpiredRecordings = std::move(cleanup),
            .session = std::move(session),
        });
        return state;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : analytics.events())
            names << event.name;
        return names;
    }

    QTemporaryDir home;
    MapEnv env;
    AppFolders folders { env };
    // A bundle identifier of this run alone, so the Keychain items are this test's.
    const QString bundleIdentifier
        = QStringLiteral("app.lirwen.pelko.tests.") + QUuid::createUuid().toString(QUuid::Id128);
    AppInfo info { QVariantMap { { QStringLiteral("CFBundleIdentifier"), bundleIdentifier } }, env };
    ManualClock clock;
    NotificationCenter center;
    FakeAudioDeviceList devices { center };
    std::unique_ptr<AudioInputDeviceManager> inputDevices;
    FakeMicrophoneAccess microphone;
    FakeSystemVolume volume;
    FakeLocaleServices locales;
    FakeAccessibilityTrust accessibility;
    FakeSettingsOpener settings;
    DesktopApplications applications { { home.filePath(QStringLiteral("data")) } };
    QNetworkAccessManager network;
    FakeAuthService fake { clock };
    RecordingAnalyticsClient analytics;
    RecordingCrashReporter crashes;
    FakeKeyEventSource keySource;
    FakeKeyEventPoster keyPoster { clock };
    InMemoryPasteboard pasteboard;
    QQmlEngine engine;
    FakeScreenGeometry screens;
    QtPanelScreens panelScreens;
    NoFullScreenInspector inspector;
    DesktopEvents desktopEvents;
    NoPointerMonitor pointer;
    FakeConversationPanel conversationPanel;
    int mainWindowShows = 0;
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
    // No clean-up routine: no task.
    EXPECT_FALSE(state->hasAudioCleanupTask());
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
    {
        auto bare = launch(defaults, keychain);
        EXPECT_EQ(bare->recordingPanelViewModel(), nullptr);
        EXPECT_EQ(bare->recordingPanelManager(), nullptr);
        EXPECT_EQ(bare->toolManager(), nullptr);
        EXPECT_EQ(bare->sidebarPanelManager(), nullptr);
        // The stores are there all the same.
        EXPECT_EQ(bare->conversationStore().conversations().size(), 1);
    }
    auto state = launch(defaults, keychain, {}, true);
    ASSERT_TRUE(state->recordingPanelManager());
    // The panel starts with the store's first conversation; the tool manager is the hand-off.
    ASSERT_EQ(state->conversationStore().conversations().size(), 1);
    EXPECT_EQ(conversationPanel.conversation(), state->conversationStore().conversations().first());
    ASSERT_TRUE(state->toolManager());
    // An assistant request of the session reaches the panel through the tool manager.
    RecordingSessionResult request;
    request.transcript = QStringLiteral("What is on my list?");
    request.mode = RecordingMode::Assistant;
    runTask(state->recordingPanelViewModel()->actionHandler().handleAssistantMode(request, AppContext()));
    EXPECT_EQ(conversationPanel.shows, 1);
    // The account hooks bring the window up through the session's seam.
    state->bringApplicationToFront();
    EXPECT_EQ(mainWindowShows, 1);
    RecordingPanelViewModel *session = state->recordingPanelViewModel();
    ASSERT_TRUE(session);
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

    // The todo panel and the hint are hidden.
    state->todoPanelManager().setPanelVisible(true);
    SidebarPanelManager &hint = *state->sidebarPanelManager();
    hint.show();
    ASSERT_TRUE(hint.panel());
    state->resetForSignOut();
    EXPECT_FALSE(state->todoPanelManager().isPanelVisible());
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
    defaults.set(AuthorizationManager::onboardingCompletedKey, true);
    SecretServiceKeychain keychain;
    auto state = launch(defaults, keychain);
    FakeGlobalShortcutControl shortcuts;
    state->authorizationManager().setShortcutControl(&shortcuts);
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
