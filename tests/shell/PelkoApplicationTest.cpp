#include "shell/PelkoApplication.h"

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/AppInfo.h"
#include "app/ShowInMenuBarManager.h"
#include "audio/AudioInputDeviceManager.h"
#include "dictation/BrowserURLService.h"
#include "dictation/RecordingPanelViewModel.h"
#include "platform/Env.h"
#include "platform/JsonFileUserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/AppState.h"
#include "shell/AppViewModel.h"
#include "shell/MainWindowPages.h"
#include "shell/TrayMenu.h"
#include "shell/TrayMenuModel.h"
#include "support/FakeAuthService.h"
#include "support/FakeDesktopBackends.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"
#include "ui/DashboardViewModel.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// The composition root in this process, over the real platform services of the test session,
// as a test host: it builds everything and opens no window.
class PelkoApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "needs the D-Bus session with a keyring of scripts/with-test-services.sh";
        for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            env.set(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
        env.set(QStringLiteral("HOME"), home.path());
        env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.set(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
        env.set(QStringLiteral("PELKO_AUTH_URL"), fake.url().toString());
        env.set(QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"), QString::fromLatin1(FakeAuthService::publishableKey));
        env.set(AppDelegate::testHostVariable, QString());
    }

    // The program with an account at the fake service, once its session restore is done.
    std::unique_ptr<PelkoApplication> startWithAnAccount()
    {
        fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw-123456"));
        auto pelko = std::make_unique<PelkoApplication>(PelkoApplication::Options { .env = env, .onStep = {} });
        const AuthenticationManager &auth = pelko->appState().authenticationManager();
        EXPECT_TRUE(waitUntil([&] { return !auth.isInitializingSession(); }, 20000));
        return pelko;
    }

    QTemporaryDir home;
    MapEnv env;
    ManualClock clock;
    FakeAuthService fake { clock };
};

TEST_F(PelkoApplicationTest, MakesTheSharedObjectsInTheOrderOfTheStartUp)
{
    RecordingSystemLog log;
    // At each step, which of the objects the start-up makes exist: the order in which they are
    // made, not only the names the steps are given.
    QStringList steps;
    const auto made = [](const PelkoApplication &application) {
        QStringList names;
        if (AppState::shared())
            names << QStringLiteral("AppState");
        if (AuthenticationManager::shared())
            names << QStringLiteral("AuthenticationManager");
        if (AudioInputDeviceManager::shared())
            names << QStringLiteral("AudioInputDeviceManager");
        if (application.softwareUpdater())
            names << QStringLiteral("SoftwareUpdater");
        if (application.menuBarManager())
            names << QStringLiteral("ShowInMenuBarManager");
        if (application.trayMenu())
            names << QStringLiteral("TrayMenu");
        return names.join(QLatin1Char(','));
    };
    auto pelko = std::make_unique<PelkoApplication>(PelkoApplication::Options {
        .env = env, .onStep = [&](const QString &step, const PelkoApplication &application) {
            steps << step + QLatin1Char(':') + made(application);
        } });
    // The recorder of the application state needs the input devices, so they come first of all;
    // the authentication manager comes with the state; the tray and its manager after the
    // updater its menu offers.
    const QString state = QStringLiteral("AppState,AuthenticationManager,AudioInputDeviceManager");
    const QString updater = state + QStringLiteral(",SoftwareUpdater");
    const QString all = updater + QStringLiteral(",ShowInMenuBarManager,TrayMenu");
    EXPECT_EQ(steps,
        QStringList({ QStringLiteral("appDelegate:"), QStringLiteral("appState:") + state,
            QStringLiteral("authManager:") + state, QStringLiteral("softwareUpdater:") + updater,
            QStringLiteral("menuBarManager:") + all, QStringLiteral("startCrashReporting:") + all }));
    EXPECT_EQ(AppState::shared(), &pelko->appState());
    EXPECT_EQ(AuthenticationManager::shared(), &pelko->appState().authenticationManager());
    ASSERT_TRUE(AudioInputDeviceManager::shared());

    QQuickView *window = pelko->mainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->title(), QStringLiteral("Pelko"));
    // The designed size, bounded by the work area of the window's screen.
    const QRect workArea = window->screen()->availableGeometry();
    EXPECT_LE(window->minimumSize().width(), std::min(1060, workArea.width()));
    EXPECT_LE(window->minimumSize().height(), std::min(750, workArea.height()));
    EXPECT_EQ(window->minimumSize().width(), std::min(1060, workArea.width()));
    EXPECT_TRUE(window->errors().isEmpty());
    ASSERT_TRUE(window->rootObject());
    // The other windows (the recording panel's among them) hold no view until they are shown.
    for (QWindow *other : QGuiApplication::allWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(other);
        if (quick && quick != window) {
            EXPECT_TRUE(quick->contentItem()->childItems().isEmpty()) << quick->title().toStdString();
        }
    }
    // No tray host here: said once, and the program goes on.
    EXPECT_TRUE(log.contains(QStringLiteral("No system tray host")));

    // Under a test host the launch opens no window.
    pelko->finishLaunching();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());

    pelko.reset();
    EXPECT_FALSE(AppState::shared());
    EXPECT_FALSE(AuthenticationManager::shared());
    EXPECT_FALSE(AudioInputDeviceManager::shared());
}

TEST_F(PelkoApplicationTest, TheTraysSignOutAsksWithoutShowingTheMainWindow)
{
    auto pelko = std::make_unique<PelkoApplication>(PelkoApplication::Options { .env = env, .onStep = {} });
    QQuickView *window = pelko->mainWindow();
    ASSERT_TRUE(window && !window->isVisible());
    bool asked = false;
    bool windowShownDuringTheAlert = true;
    // The alert is the program's own modal window: answered "Cancel" from inside its loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(waitUntil([] { return qobject_cast<QQuickWindow *>(QGuiApplication::modalWindow()); }));
        auto *alert = qobject_cast<QQuickWindow *>(QGuiApplication::modalWindow());
        QQuickItem *title = nullptr;
        QQuickItem *cancel = nullptr;
        for (QQuickItem *view : alert->contentItem()->childItems()) {
            for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
                if (item->objectName() == QStringLiteral("confirmationTitle"))
                    title = item;
                if (item->objectName() == QStringLiteral("confirmationCancel"))
                    cancel = item;
            }
        }
        asked = title && title->property("text").toString() == QStringLiteral("Sign out?");
        windowShownDuringTheAlert = window->isVisible();
        if (cancel)
            QMetaObject::invokeMethod(cancel, "clicked");
        else
            alert->close();
    });
    pelko->trayMenuModel().trigger(TrayMenuModel::Action::SignOut);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(windowShownDuringTheAlert);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PelkoApplicationTest, ABuildWithoutTheSignInServiceSaysSoOnceAtLaunch)
{
    env.set(QStringLiteral("PELKO_AUTH_URL"), QString());
    env.set(QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"), QString());
    const QStringList missing = AuthenticationManager::missingServiceSettings(
        AuthenticationManager::hostedBackendURL(env), AuthenticationManager::publishableKey(env));
    if (missing.isEmpty())
        GTEST_SKIP() << "this build has the sign-in service's address and key";
    RecordingSystemLog log;
    auto pelko = std::make_unique<PelkoApplication>(PelkoApplication::Options { .env = env, .onStep = {} });
    pelko->finishLaunching();
    const QString notice = AuthenticationManager::unconfiguredServiceNotice(missing);
    int said = 0;
    for (const RecordingSystemLog::Line &line : log.lines())
        said += line.text.contains(notice) ? 1 : 0;
    EXPECT_EQ(said, 1);
}

// The tray icon follows "settings.showInMenuBar": as stored at the start, then as changed.
TEST_F(PelkoApplicationTest, TheTrayIconHidesAndShowsWithTheSetting)
{
    for (const bool stored : { false, true }) {
        JsonFileUserDefaults settings(
            env.value(QStringLiteral("XDG_CONFIG_HOME")).value_or(QString()) + QStringLiteral("/Pelko/settings.json"));
        settings.set(ShowInMenuBarManager::key, stored);
        settings.sync();
        auto pelko = std::make_unique<PelkoApplication>(PelkoApplication::Options { .env = env, .onStep = {} });
        ASSERT_TRUE(pelko->trayMenu() && pelko->menuBarManager());
        EXPECT_EQ(pelko->trayMenu()->isVisible(), stored);
        pelko->menuBarManager()->setShowInMenuBar(!stored);
        EXPECT_EQ(pelko->trayMenu()->isVisible(), !stored);
        pelko->menuBarManager()->setShowInMenuBar(stored);
        EXPECT_EQ(pelko->trayMenu()->isVisible(), stored);
    }
}

// The browser service sends the user to the desktop's accessibility settings, and forgets what
// it read of the browsers once the accessibility bus or the applications on it change.
TEST_F(PelkoApplicationTest, TheBrowserServiceOpensTheAccessibilitySettingsAndForgetsOnABusChange)
{
    FakeDesktopBackends *desktop = nullptr;
    PelkoApplication pelko(PelkoApplication::Options {
        .env = env, .onStep = {}, .makeDesktop = [&](NotificationCenter &center) -> std::unique_ptr<DesktopBackends> {
            auto made = std::make_unique<FakeDesktopBackends>(clock, center, QStringList());
            desktop = made.get();
            return made;
        } });
    ASSERT_TRUE(desktop);
    BrowserURLService &browsers = pelko.browsers();
    ASSERT_TRUE(browsers.canOpenAutomationSettings());
    browsers.openAutomationSettings();
    EXPECT_EQ(desktop->settings.opened, QList<SettingsPage> { SettingsPage::Accessibility });

    const QString firefox = QStringLiteral("org.mozilla.firefox");
    for (const auto change :
        { &DesktopBackends::accessibilityBusChanged, &DesktopBackends::accessibilityApplicationsChanged }) {
        runTask(browsers.requestAutomationPermission(firefox));
        ASSERT_TRUE(browsers.cachedStatus(firefox));
        emit(desktop->*change)();
        EXPECT_FALSE(browsers.cachedStatus(firefox));
    }
}

TEST_F(PelkoApplicationTest, TheTrayOffersCheckForUpdatesOnlyWithAFeed)
{
    const QString builtFeed
        = AppInfo(AppInfo::mainBundle(), env).stringValue(AppInfo::Key::UpdateFeedURL).value_or(QString()).trimmed();
    for (const QString &feed : { QString(), QStringLiteral("http://127.0.0.1:9/appcast.xml") }) {
        env.set(QStringLiteral("PELKO_UPDATE_FEED_URL"), feed);
        auto pelko = std::make_unique<PelkoApplication>(PelkoApplication::Options { .env = env, .onStep = {} });
        const QList<TrayMenuModel::Entry> entries = pelko->trayMenuModel().entries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
            [](const TrayMenuModel::Entry &e) { return e.action == TrayMenuModel::Action::CheckForUpdates; });
        ASSERT_NE(entry, entries.end());
        EXPECT_EQ(entry->title, QStringLiteral("Check for Updates…"));
        EXPECT_EQ(entry->present, !builtFeed.isEmpty() || !feed.isEmpty()) << feed.toStdString();
    }
}

// A user who set the program up: signed in, onboarding done. The main window's content is
// the dashboard over the real stores, with its sidebar and pages.
TEST_F(PelkoApplicationTest, ASignedInUserWithTheOnboardingDoneSeesTheDashboard)
{
    // The session goes into a keyring: one of its own, which no other test signs in to.
    TestDesktop::moveToADesktopOfItsOwn();
    const DesktopLock lock;
    {
        JsonFileUserDefaults settings(
            env.value(QStringLiteral("XDG_CONFIG_HOME")).value_or(QString()) + QStringLiteral("/Pelko/settings.json"));
        settings.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
        settings.sync();
    }
    auto pelko = startWithAnAccount();
    AuthenticationManager &auth = pelko->appState().authenticationManager();
    QQuickItem *root = pelko->mainWindow()->rootObject();
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->findChild<QQuickItem *>(QStringLiteral("sidebar")));

    runTask(auth.supabase().signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("pw-123456")));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<QQuickItem *>(QStringLiteral("sidebar")) != nullptr; }, 20000));
    auto *dashboard = root->findChild<QQuickItem *>(QStringLiteral("dashboard"));
    ASSERT_TRUE(dashboard);
    // The real view, with the home page's model in the right pane.
    EXPECT_TRUE(dashboard->property("dashboard").value<QObject *>());
    EXPECT_TRUE(root->findChild<QQuickItem *>(QStringLiteral("rightPane")));
    EXPECT_TRUE(pelko->mainWindow()->errors().isEmpty());

    // Only the page the dashboard opens on has its model so far; each other page's comes with
    // its first visit.
    const DashboardPages &made = pelko->pages().pages();
    EXPECT_TRUE(made.home.isMade());
    for (const bool isMade : { made.historyList.isMade(), made.historyStats.isMade(), made.historyCalendar.isMade(),
             made.dictionary.isMade(), made.dictionaryFileChooser.isMade(), made.knowledge.isMade(),
             made.settingsPages.isMade() })
        EXPECT_FALSE(isMade);
    auto *model = qobject_cast<DashboardViewModel *>(dashboard->property("dashboard").value<QObject *>());
    ASSERT_TRUE(model);
    for (const char *page : { "home", "history", "dictionary", "knowledge" }) {
        SCOPED_TRACE(page);
        model->select(QString::fromLatin1(page));
        const QString name = QString::fromLatin1(page) + QStringLiteral("Page");
        EXPECT_TRUE(waitUntil([&] { return root->findChild<QQuickItem *>(name) != nullptr; }, 20000));
    }
    EXPECT_TRUE(made.historyList.isMade());
    EXPECT_TRUE(made.dictionary.isMade());
    EXPECT_TRUE(made.knowledge.isMade());
    EXPECT_FALSE(made.settingsPages.isMade());
    model->presentSettings(QString());
    EXPECT_TRUE(
        waitUntil([&] { return root->findChild<QQuickItem *>(QStringLiteral("dictationRow")) != nullptr; }, 20000));
    // The tray's "Settings…" opens the settings over the dashboard.
    model->closeSettings();
    ASSERT_FALSE(model->showSettingsOverlay());
    pelko->trayMenuModel().trigger(TrayMenuModel::Action::Settings);
    EXPECT_TRUE(model->showSettingsOverlay());

    // Signed out again (the test keyring is left as it was): the dashboard goes.
    runTask(auth.signOut());
    ASSERT_TRUE(waitUntil([&] { return root->findChild<QQuickItem *>(QStringLiteral("sidebar")) == nullptr; }, 20000));
    pelko.reset();
}

// A signed-in user who has not finished the onboarding: the flow passes the sign-in step, and
// every step from permissions on is its real screen over a model of the program's factory.
TEST_F(PelkoApplicationTest, TheOnboardingShowsTheRealStepScreens)
{
    TestDesktop::moveToADesktopOfItsOwn();
    const DesktopLock lock;
    auto pelko = startWithAnAccount();
    AuthenticationManager &auth = pelko->appState().authenticationManager();
    QQuickItem *root = pelko->mainWindow()->rootObject();
    ASSERT_TRUE(root);
    auto *app = root->property("viewModel").value<AppViewModel *>();
    ASSERT_TRUE(app && app->onboardingSteps());

    runTask(auth.supabase().signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("pw-123456")));
    ASSERT_TRUE(
        waitUntil([&] { return root->findChild<QQuickItem *>(QStringLiteral("permissionsStep")) != nullptr; }, 20000));
    OnboardingViewModel *flow = app->onboarding();
    ASSERT_TRUE(flow);
    const std::pair<OnboardingStep, const char *> screens[] = {
        { OnboardingStep::PermissionsPrivacy, "permissionsStep" },
        { OnboardingStep::MicrophoneSetup, "microphoneStep" },
        { OnboardingStep::LanguageSettings, "languageStep" },
        { OnboardingStep::ShortcutSetup, "shortcutStep" },
        { OnboardingStep::LearnMessage, "learnStep" },
        { OnboardingStep::LearnList, "learnStep" },
    };
    for (const auto &[step, name] : screens) {
        SCOPED_TRACE(name);
        flow->setCurrentStep(step);
        EXPECT_TRUE(waitUntil(
            [&, screenName = QString::fromLatin1(name)] {
                auto *screen = root->findChild<QQuickItem *>(screenName);
                return screen && screen->isVisible() && screen->property("viewModel").value<QObject *>();
            },
            20000));
    }
    EXPECT_TRUE(pelko->mainWindow()->errors().isEmpty());
    // The learn step runs the real global shortcuts.
    EXPECT_TRUE(pelko->appState().recordingPanelViewModel().shortcutsEnabled());

    // Out of the learn step before the onboarding is done: the global shortcuts are off again.
    flow->setCurrentStep(OnboardingStep::ShortcutSetup);
    ASSERT_TRUE(
        waitUntil([&] { return root->findChild<QQuickItem *>(QStringLiteral("shortcutStep")) != nullptr; }, 20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pelko->appState().recordingPanelViewModel().shortcutsEnabled());

    runTask(auth.signOut());
    ASSERT_TRUE(waitUntil([&] { return flow->currentStep() == OnboardingStep::Auth; }, 20000));
    pelko.reset();
}

} // namespace
