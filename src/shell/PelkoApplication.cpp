#include "shell/PelkoApplication.h"

#include "account/AuthenticationManager.h"
#include "app/AppCommands.h"
#include "app/AppInfo.h"
#include "app/CurrentUserEmailProviding.h"
#include "app/PermissionChecker.h"
#include "app/ProductAnalytics.h"
#include "app/ShowInDockManager.h"
#include "app/ShowInMenuBarManager.h"
#include "app/StartCrashReporting.h"
#include "assistant/SidebarPanelManager.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/LocalAudioRetentionManager.h"
#include "audio/RecordingFileLocator.h"
#include "backend/APIHTTPClient.h"
#include "backend/AppVersionGate.h"
#include "dictation/AppContextCaptureService.h"
#include "dictation/BrowserURLService.h"
#include "history/DictationHistory.h"
#include "insertion/QuickFixService.h"
#include "kit/Theme.h"
#include "kit/ViewSetup.h"
#include "onboarding/OnboardingStepViews.h"
#include "panel/QtPanelWindow.h"
#include "platform/AccessibilityClient.h"
#include "platform/AccessibilityTrust.h"
#include "platform/AppFolders.h"
#include "platform/CaptureUnit.h"
#include "platform/Clock.h"
#include "platform/DesktopBackends.h"
#include "platform/Env.h"
#include "platform/FileLogSink.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/Log.h"
#include "platform/MainWindowActivation.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/QuitSignals.h"
#include "platform/SettingsOpener.h"
#include "platform/SingleInstance.h"
#include "platform/glib/DefaultMainContext.h"
#include "shell/AlertPresenter.h"
#include "shell/AppDelegate.h"
#include "shell/AppState.h"
#include "shell/AppViewModel.h"
#include "shell/MainWindowFit.h"
#include "shell/MainWindowPages.h"
#include "shell/TrayMenu.h"
#include "shell/TrayMenuModel.h"
#include "ui/DashboardViewModel.h"
#include "updates/SoftwareUpdateWindow.h"
#include "updates/SoftwareUpdater.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace lirwen {

namespace {

const QString &systemCategory = LogCategory::system;

// The signed-in user's e-mail for analytics, read from the authentication manager.
class AuthenticatedUserEmail final : public CurrentUserEmailProviding {
public:
    explicit AuthenticatedUserEmail(const AuthenticationManager &auth)
        : m_auth(auth)
    {
    }
    std::optional<QString> currentUserEmail() const override
    {
        const std::optional<AuthUser> &user = m_auth.currentUser();
        if (!user || !user->email || user->email->isEmpty())
            return std::nullopt;
        return user->email;
    }

private:
    const AuthenticationManager &m_auth;
};

} // namespace

struct PelkoApplication::Parts {
    explicit Parts(const Options &options)
        : env(options.env)
        , info(AppInfo::mainBundle(), env)
        , folders(env)
        , defaults(QDir(folders.config()).filePath(QStringLiteral("settings.json")))
        // The grant as last read: the panel's placement asks at every show.
        , desktop(options.makeDesktop ? options.makeDesktop(center)
                                      : makeDesktopBackends(env, folders, center,
                                          [] {
                                              const PermissionChecker *checker = PermissionChecker::shared();
                                              return checker && checker->accessibilityGranted();
                                          }))
        , browsers(desktop->accessibility(), desktop->workspace(), desktop->applications(), websiteDetectionSettings())
        , contextCapture(desktop->workspace(), desktop->accessibility(), browsers, desktop->applications())
    {
    }

    // Browsers are made readable on the desktop's accessibility page; empty where the desktop
    // has no such page.
    std::function<void()> websiteDetectionSettings()
    {
        SettingsOpener &opener = desktop->settingsOpener();
        if (!opener.canOpen(SettingsPage::Accessibility))
            return {};
        return [&opener] { opener.open(SettingsPage::Accessibility); };
    }

    const Env &env;
    AppInfo info;
    AppFolders folders;
    JsonFileUserDefaults defaults;
    NotificationCenter center;
    std::unique_ptr<DesktopBackends> desktop;
    std::unique_ptr<AudioInputDeviceManager> inputDevices;
    BrowserURLService browsers;
    AppContextCaptureService contextCapture;
    QQmlEngine engine;
    QtPanelScreens panelScreens;

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<AuthenticatedUserEmail> userEmail;
    std::unique_ptr<AppCommands> commands;
    AlertPresenter alerts { engine, [this] { return static_cast<QWindow *>(window.get()); } };
    std::unique_ptr<TrayMenuModel> trayModel;
    std::unique_ptr<TrayMenu> tray;
    std::unique_ptr<MainWindowPages> pages; // outlives the dashboards made over it
    std::unique_ptr<OnboardingStepViews> onboardingSteps; // outlives the step screens made over it
    std::unique_ptr<AppViewModel> appViewModel;
    std::unique_ptr<QQuickView> window;
    // Made last, so they go first: each holds references to the services above.
    std::unique_ptr<ShowInDockManager> showInDock;
    std::unique_ptr<ShowInMenuBarManager> showInMenuBar;
    std::unique_ptr<SoftwareUpdater> softwareUpdater;
    std::unique_ptr<SoftwareUpdateWindow> updateWindow;
    bool quitting = false;
};

PelkoApplication::PelkoApplication(Options options, QObject *parent)
    : QObject(parent)
    , m_parts(std::make_unique<Parts>(options))
{
    Parts &p = *m_parts;
    DesktopBackends &desktop = *p.desktop;
    auto step = [this, &options](const char *name) {
        if (options.onStep)
            options.onStep(QString::fromLatin1(name), *this);
    };
    Clock &clock = SystemClock::shared();
    prepareViewEngine(p.engine, clock);

    // 1. The delegate.
    p.delegate = std::make_unique<AppDelegate>(p.info, p.center,
        AppDelegate::LaunchSteps {
            // The light appearance, whatever the desktop's theme; a fresh engine's theme is light already.
            .setLightAppearance = [this] { Theme::forEngine(&m_parts->engine)->setDark(false); },
            .ensureFileSink = [] { Log::ensureFileSink(); },
            .startVersionGate = [] { AppVersionGate::shared().start(); },
            .applyDockPolicy = [this] { m_parts->showInDock->applyActivationPolicy(); },
            .setUpAnalytics = [] { ProductAnalytics::setUpClient(); },
            .capture = [](const QString &event) { ProductAnalytics::capture(event); },
            .showTodoHint = [this] { m_parts->appState->sidebarPanelManager().show(); },
        });
    step("appDelegate");

    // 2. The application state, and with it the authentication manager; the input devices
    // first, for its recorder.
    p.inputDevices = std::make_unique<AudioInputDeviceManager>(desktop.audioDevices(), p.center, p.defaults);
    AudioInputDeviceManager::setShared(p.inputDevices.get());
    const AppFolders &folders = p.folders;
    p.appState = std::make_unique<AppState>(AppState::Services {
        .info = p.info,
        .env = p.env,
        .folders = p.folders,
        .defaults = p.defaults,
        .keychain = desktop.keychain(),
        .clock = clock,
        .center = p.center,
        .network = APIHTTPClient::sharedSession(),
        .inputDevices = *p.inputDevices,
        .captureUnits = [&desktop] { return desktop.makeCaptureUnit(); },
        .microphone = desktop.microphone(),
        .systemVolume = desktop.systemVolume(),
        .locales = desktop.locales(),
        .accessibilityTrust = desktop.accessibilityTrust(),
        .settingsOpener = desktop.settingsOpener(),
        .applications = desktop.applications(),
        .authServiceURL = {},
        .authPublishableKey = {},
        .cleanupExpiredRecordings =
            [&folders, &clock](const QDateTime &now) {
                LocalAudioRetentionManager::cleanupExpiredRecordings(now, RecordingFileLocator(folders, clock));
            },
        .session = AppState::Session {
            .keySource = desktop.keySource(),
            .keyPoster = desktop.keyPoster(),
            .pasteboard = desktop.pasteboard(),
            .networkMonitor = desktop.makeNetworkMonitor(),
            .showMainWindow = [this] { showMainWindow(); },
            .engine = p.engine,
            .screens = desktop.screens(),
            .panelScreens = p.panelScreens,
            .focusInspector = desktop.focusInspector(),
            .desktopEvents = desktop.desktopEvents(),
            .pointerMonitor = desktop.pointerMonitor(),
            .urlOpener = desktop.urlOpener(),
            .accessibility = desktop.accessibility(),
            .workspace = desktop.workspace(),
            .captureContext = [this] { return m_parts->contextCapture.captureContext(); },
            .isUpdateRequired = [] { return AppVersionGate::shared().isUpdateRequired(); },
            .keyboardLayout = desktop.keyboardLayout(),
        },
    });
    AppState::setShared(p.appState.get());
    // A browser restarted with accessibility on (or the bus itself restarted) is read afresh.
    connect(&desktop, &DesktopBackends::accessibilityApplicationsChanged, this,
        [this] { m_parts->browsers.forgetCachedStatuses(); });
    connect(&desktop, &DesktopBackends::accessibilityBusChanged, this,
        [this] { m_parts->browsers.forgetCachedStatuses(); });
    step("appState");

    // 3. The authentication manager: its account operations reach back into the state.
    AuthenticationManager &auth = p.appState->authenticationManager();
    auth.setSignInServices({
        .keychain = &desktop.keychain(),
        .guestDeviceKeychainService = AuthenticationManager::guestDeviceKeychainService(p.info),
        .urlOpener = &desktop.urlOpener(),
        .notifications = &p.center,
        .appHooks = p.appState.get(),
    });
    p.userEmail = std::make_unique<AuthenticatedUserEmail>(auth);
    ProductAnalytics::setUserDefaults(&p.defaults);
    ProductAnalytics::setCurrentUserEmailSource(p.userEmail.get());
    step("authManager");

    // 4. The one software updater.
    p.softwareUpdater = std::make_unique<SoftwareUpdater>(SoftwareUpdater::Services {
        .info = p.info,
        .clock = clock,
        .center = p.center,
        .network = APIHTTPClient::sharedSession(),
        .urlOpener = desktop.urlOpener(),
        .updatesFolder = QDir(p.folders.caches()).filePath(QStringLiteral("Updates")),
        .showMainWindow = [this] { showMainWindow(); },
        .showWindow =
            [this] {
                Parts &parts = *m_parts;
                if (!parts.updateWindow)
                    parts.updateWindow
                        = std::make_unique<SoftwareUpdateWindow>(parts.engine, parts.softwareUpdater->windowModel());
                parts.updateWindow->show(parts.window.get());
            },
    });
    step("softwareUpdater");

    // The "Settings…" and "Check for Updates…" commands, the latter over the one updater.
    p.commands = std::make_unique<AppCommands>(
        p.center, [this] { showMainWindow(); }, *p.softwareUpdater);

    // 5. The tray: its menu and icon, shown while "settings.showInMenuBar" holds. A tray host
    // that goes away hides the icon and changes no setting.
    p.trayModel = std::make_unique<TrayMenuModel>(p.appState->dictationHistory(), auth, *p.inputDevices,
        desktop.pasteboard(), p.center,
        TrayMenuModel::Hooks {
            .showMainWindow = [this] { showMainWindow(); },
            .openSettings = [this] { m_parts->commands->openSettings(); },
            .checkForUpdates = [this] { m_parts->commands->checkForUpdates(); },
            .canCheckForUpdates = [this] { return m_parts->softwareUpdater->isConfigured(); },
            // The alert alone: the main window stays where it was, whatever the answer.
            .confirmSignOut =
                [this] {
                    if (!m_parts->alerts.confirm(AlertPresenter::signOutAlert()))
                        return;
                    QPointer<AuthenticationManager> manager(&m_parts->appState->authenticationManager());
                    QTimer::singleShot(0, this, [manager] {
                        if (manager)
                            manager->signOut();
                    });
                },
            .quit = [this] { quit(); },
            .hasLastQuickFix = [this] { return m_parts->appState->quickFixService().lastFix().has_value(); },
            .showLastQuickFix = [this] { m_parts->appState->quickFixService().showLastQuickFix(true); },
        });
    // "Show Last Quick Fix" is enabled once a fix is kept.
    connect(
        &p.appState->quickFixService(), &QuickFixService::lastFixChanged, p.trayModel.get(), &TrayMenuModel::changed);
    p.tray = std::make_unique<TrayMenu>(*p.trayModel);
    p.showInMenuBar = std::make_unique<ShowInMenuBarManager>(p.defaults);
    p.tray->setVisible(p.showInMenuBar->showInMenuBar());
    connect(p.showInMenuBar.get(), &ShowInMenuBarManager::showInMenuBarChanged, this,
        [this] { m_parts->tray->setVisible(m_parts->showInMenuBar->showInMenuBar()); });
    p.showInDock = std::make_unique<ShowInDockManager>(p.defaults, desktop.activationPolicy());
    step("menuBarManager");

    // The main window, made now and shown at the end of launching.
    p.pages = std::make_unique<MainWindowPages>(MainWindowPages::Services {
        .state = *p.appState,
        .defaults = p.defaults,
        .clock = clock,
        .center = p.center,
        .locales = desktop.locales(),
        .folders = p.folders,
        .pasteboard = desktop.pasteboard(),
        .revealer = desktop.fileRevealer(),
        .loginItem = desktop.loginItem(),
        .applications = desktop.applications(),
        .layout = desktop.keyboardLayout(),
        .players = desktop.players(),
        .versionGate = AppVersionGate::shared(),
        .updater = *p.softwareUpdater,
        .devices = *p.inputDevices,
        .urlOpener = desktop.urlOpener(),
        .menuBar = *p.showInMenuBar,
        .dock = *p.showInDock,
        .appInfo = p.info,
        .browsers = p.browsers,
    });
    const SignInContext signInContext { auth, p.defaults, p.info, desktop.urlOpener() };
    AppState &state = *p.appState;
    p.onboardingSteps = std::make_unique<OnboardingStepViews>(OnboardingStepViews::Services {
        .permissions = state.permissionChecker(),
        .microphone = desktop.microphone(),
        .clock = clock,
        .center = p.center,
        .inputDevices = *p.inputDevices,
        .captureUnits = [&desktop] { return desktop.makeCaptureUnit(); },
        .speechLanguages = state.speechLanguages(),
        .locales = desktop.locales(),
        .defaults = p.defaults,
        .shortcutMonitor = state.shortcutMonitor(),
        .shortcutViews = p.pages->shortcutViews(),
        .shortcutSection = p.pages->shortcutsSection(),
        .globalShortcuts = state.shortcutControl(),
        .history = state.dictationHistory(),
        .userName = desktop.userName(),
        .resetLeavingOnboarding = [&state] { state.resetLeavingOnboarding(); },
        .setEmailDemoActive = [&state](bool active) { state.setOnboardingGmailDemoActive(active); },
    });
    p.appViewModel = std::make_unique<AppViewModel>(auth, p.defaults,
        AppViewModel::ScreenModels {
            .onboarding =
                [signInContext, &state, &clock](QObject *parent) {
                    return new OnboardingViewModel(signInContext, state.dictionaryStore(), state.permissionChecker(),
                        state.authorizationManager(), clock, OnboardingStep::Auth, parent);
                },
            .signIn =
                [signInContext](QObject *parent) {
                    // Not in a sheet, and no guest closure: the root's sign-in screen.
                    return new AuthenticationViewModel(signInContext, false, {}, parent);
                },
            .dashboard =
                [this](QObject *parent) {
                    std::unique_ptr<DashboardViewModel> dashboard = m_parts->pages->makeDashboard();
                    dashboard->setParent(parent);
                    return dashboard.release();
                },
            .onboardingSteps = *p.onboardingSteps,
            .accountSheet =
                [signInContext](QObject *parent) {
                    // The dashboard presents it, on the notification it observes.
                    return new AccountSheetViewModel(signInContext, parent);
                },
        });
    p.window = std::make_unique<QQuickView>(&p.engine, nullptr);
    p.window->setObjectName(QStringLiteral("main"));
    p.window->setTitle(QStringLiteral("Pelko"));
    p.window->setResizeMode(QQuickView::SizeRootObjectToView);
    p.window->setInitialProperties({ { QStringLiteral("viewModel"), QVariant::fromValue(p.appViewModel.get()) } });
    p.window->setSource(QUrl(QStringLiteral("qrc:/Lirwen/Shell/AppView.qml")));
    for (const QQmlError &error : p.window->errors())
        Log::error("init()", QStringLiteral("Main window failed to load"), LogCategory::ui,
            { { QStringLiteral("error"), error.toString() } });
    p.window->resize(minimumWidth, minimumHeight);
    MainWindowFit::follow(*p.window, QSize(minimumWidth, minimumHeight));
    connect(p.appViewModel.get(), &AppViewModel::quitRequested, this, &PelkoApplication::quit);
    // The taskbar entry follows "settings.showInDock" from the window's first mapping on.
    desktop.setMainWindow(p.window.get());

    // 6. Last, crash reporting.
    startCrashReporting();
    step("startCrashReporting");
}

PelkoApplication::~PelkoApplication()
{
    Parts &p = *m_parts;
    p.updateWindow.reset();
    p.desktop->setMainWindow(nullptr);
    // The dashboard holds the updater: the window and its models go first. A file dialog that
    // was opened leaves its popup parented to the window, and Qt 6.4 crashes deleting it (one
    // of its items points at a parent already gone): the process ends with it instead.
    for (QObject *child : p.window->findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->inherits("QQuickPopup"))
            child->setParent(nullptr);
    }
    p.window.reset();
    p.appViewModel.reset();
    p.onboardingSteps.reset();
    p.pages.reset();
    p.softwareUpdater.reset();
    p.tray.reset();
    ProductAnalytics::setCurrentUserEmailSource(nullptr);
    ProductAnalytics::setUserDefaults(nullptr);
    p.appState->authenticationManager().setSignInServices({});
    AppState::setShared(nullptr);
    p.appState.reset();
    AudioInputDeviceManager::setShared(nullptr);
}

void PelkoApplication::finishLaunching()
{
    Parts &p = *m_parts;
    p.delegate->applicationDidFinishLaunching();
    // Said once: every sign-in fails in such a build, and not for want of a connection.
    if (const QString notice = p.appState->authenticationManager().unconfiguredServiceNotice(); !notice.isEmpty())
        Log::notice("finishLaunching()", notice, LogCategory::auth);
    if (p.env.contains(AppDelegate::testHostVariable))
        return;
    // The global shortcuts need XTest, XInput2 and the accessibility bus; say which is missing.
    const AccessibilityTrust::Checks checks = p.desktop->accessibilityTrust().check();
    if (!checks.trusted()) {
        auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
        Log::notice("finishLaunching()", QStringLiteral("Desktop access incomplete, global shortcuts stay off"),
            systemCategory,
            { { QStringLiteral("xtest"), yesNo(checks.xtest) }, { QStringLiteral("xinput2"), yesNo(checks.xinput2) },
                { QStringLiteral("accessibility_bus"), yesNo(checks.accessibilityBus) } });
    }
    // From now on the client follows focus events: while a held shortcut grabs the keyboard,
    // they are the only word of the field the dictation goes to.
    if (checks.accessibilityBus)
        p.desktop->accessibility().isAvailable();
    showMainWindow();
}

void PelkoApplication::showMainWindow()
{
    // As a pager asks, with the user's last input time: window managers that prevent focus
    // stealing refuse Qt's own request, and the window would stay behind the application.
    m_parts->desktop->mainWindowActivation().showMainWindow();
}

void PelkoApplication::quit()
{
    Parts &p = *m_parts;
    if (p.quitting)
        return;
    p.quitting = true;
    Log::info("quit()", QStringLiteral("Quitting"), systemCategory);
    p.appState->restoreVolume();
    p.defaults.sync();
    ProductAnalytics::flush(2000);
    if (FileLogSink *sink = Log::fileSink())
        sink->flush();
    QCoreApplication::exit(0);
}

QQuickView *PelkoApplication::mainWindow() const
{
    return m_parts->window.get();
}

AppState &PelkoApplication::appState() const
{
    return *m_parts->appState;
}

AppDelegate &PelkoApplication::delegate() const
{
    return *m_parts->delegate;
}

TrayMenuModel &PelkoApplication::trayMenuModel() const
{
    return *m_parts->trayModel;
}

AppCommands &PelkoApplication::commands() const
{
    return *m_parts->commands;
}

const MainWindowPages &PelkoApplication::pages() const
{
    return *m_parts->pages;
}

SoftwareUpdater *PelkoApplication::softwareUpdater() const
{
    return m_parts->softwareUpdater.get();
}

ShowInMenuBarManager *PelkoApplication::menuBarManager() const
{
    return m_parts->showInMenuBar.get();
}

TrayMenu *PelkoApplication::trayMenu() const
{
    return m_parts->tray.get();
}

BrowserURLService &PelkoApplication::browsers() const
{
    return m_parts->browsers;
}

const AppInfo &PelkoApplication::info() const
{
    return m_parts->info;
}

int PelkoApplication::run(int argc, char **argv)
{
    // First: a quit signal from here on ends the program in order, not mid-save.
    QuitSignals::install();
    prepareViewRendering();
    // GLib's default main context (libatspi's replies and events, GIO's, libsecret's) is
    // served by a thread of its own: an application that stops answering never holds up the
    // GUI thread, and libatspi's connections are dispatched from one thread only.
    DefaultMainContext::leaveToOwnThread();
    QApplication app(argc, argv);
    DefaultMainContext::start();
    QGuiApplication::setApplicationName(QStringLiteral("Pelko"));
    QGuiApplication::setOrganizationName(QStringLiteral("Lirwen"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pelko"));
    // The desktop entry's icon from the icon theme, for window switchers and taskbars; none
    // where neither the package nor scripts/run.sh put it in a theme.
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pelko")));
    // Closing the last window never ends the program; only "Quit" does.
    QGuiApplication::setQuitOnLastWindowClosed(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());

    const Env &env = ProcessEnv::shared();
    const AppInfo bundle(AppInfo::mainBundle(), env);
    QGuiApplication::setApplicationVersion(bundle.stringValue(AppInfo::Key::Version).value_or(QString()));
    Log::setSubsystem(bundle.bundleIdentifier() == QLatin1String("Unknown") ? QString() : bundle.bundleIdentifier());

    // Before anything else: a second start hands its URLs to the first and ends.
    const QStringList urls = QCoreApplication::arguments().mid(1);
    SingleInstance instance(SingleInstance::socketPath(env.value(QStringLiteral("XDG_RUNTIME_DIR")).value_or(QString()),
        bundle.bundleIdentifier() + QStringLiteral(".socket")));
    switch (instance.claim(urls)) {
    case SingleInstance::Role::Secondary:
        return 0;
    case SingleInstance::Role::Refused:
        std::fprintf(stderr, "pelko: refused: at most %u links of %u bytes each can be handed to Pelko\n",
            unsigned(SingleInstance::maximumURLs), unsigned(SingleInstance::maximumURLBytes));
        return 1;
    case SingleInstance::Role::Unanswered:
        std::fputs("pelko: Pelko is running but did not answer\n", stderr);
        return 1;
    case SingleInstance::Role::Primary:
    case SingleInstance::Role::Failed:
        break;
    }

    // A quit signal before the program's objects exist: nothing is held yet; the log file gets
    // what was logged so far.
    auto flushedLog = [] {
        Log::ensureFileSink();
        Log::fileSink()->flush();
        return 0;
    };
    if (const std::optional<int> signal = QuitSignals::takePending()) {
        Log::info("run(_:_:)", QStringLiteral("Quitting before launch"), systemCategory,
            { { QStringLiteral("signal"), QString::number(*signal) } });
        return flushedLog();
    }

    const std::optional<QString> softwareDrawing = chooseViewDrawing(env);
    loadKitFontsOrLog();
    PelkoApplication pelko({ .env = env, .onStep = {} });
    QObject::connect(&instance, &SingleInstance::urlsReceived, &pelko.delegate(), &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &pelko.delegate(),
        [&pelko] { pelko.delegate().applicationShouldHandleReopen(); });
    // Watched only now, so that a signal that came while the objects were made stays pending
    // whatever event loop ran meanwhile; it quits in order before launching finishes.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &pelko, &PelkoApplication::quit);
    if (QuitSignals::takePending()) {
        pelko.quit();
        return flushedLog();
    }
    // The X server gone: Qt's X11 platform ends the process itself; nothing here waits on it.

    QTimer::singleShot(0, &pelko, [&pelko, urls, softwareDrawing] {
        pelko.finishLaunching();
        // After the launch's own record, which the log begins with.
        logViewDrawing(softwareDrawing);
        if (!urls.isEmpty())
            pelko.delegate().openURLs(urls);
    });
    const int status = app.exec();
    if (FileLogSink *sink = Log::fileSink())
        sink->flush();
    return status;
}

} // namespace lirwen
