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
#include "panel/X11DesktopEvents.h"
#include "panel/X11FocusedWindowInspector.h"
#include "panel/X11MainWindowActivation.h"
#include "panel/XInput2GlobalPointerMonitor.h"
#include "platform/AccessibilityBusWatcher.h"
#include "platform/AppFolders.h"
#include "platform/AtSpiAccessibilityClient.h"
#include "platform/Clock.h"
#include "platform/DesktopApplications.h"
#include "platform/DesktopSettingsOpener.h"
#include "platform/DesktopUrlOpener.h"
#include "platform/Env.h"
#include "platform/FileLogSink.h"
#include "platform/IcuLocaleServices.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PasswdUserName.h"
#include "platform/PostedKeyLedger.h"
#include "platform/PulseAudioDeviceList.h"
#include "platform/PulseAudioMicrophoneAccess.h"
#include "platform/PulseAudioSystemVolume.h"
#include "platform/QtCaptureUnit.h"
#include "platform/QtNetworkPathMonitor.h"
#include "platform/QtPasteboard.h"
#include "platform/QtWavPlayer.h"
#include "platform/QuitSignals.h"
#include "platform/ScreenGeometry.h"
#include "platform/SecretServiceKeychain.h"
#include "platform/SingleInstance.h"
#include "platform/X11AccessibilityTrust.h"
#include "platform/X11ActivationPolicy.h"
#include "platform/X11KeyEventSource.h"
#include "platform/X11Workspace.h"
#include "platform/XTestKeyEventPoster.h"
#include "shell/AlertPresenter.h"
#include "shell/AppDelegate.h"
#include "shell/AppState.h"
#include "shell/AppViewModel.h"
#include "shell/MainWindowFit.h"
#include "shell/MainWindowPages.h"
#include "shell/SoftwareUpdateWindow.h"
#include "shell/SoftwareUpdater.h"
#include "shell/TrayMenu.h"
#include "shell/TrayMenuModel.h"
#include "shortcuts/X11KeyboardLayout.h"
#include "ui/DashboardViewModel.h"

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
    explicit Parts(const Env &env)
        : env(env)
        , info(AppInfo::mainBundle(), env)
        , folders(env)
        , defaults(QDir(folders.config()).filePath(QStringLiteral("settings.json")))
        , ledger(SystemClock::shared())
        , keySource(&ledger)
        , keyPoster(ledger)
        , devices(center)
        , locales(env)
        , accessibilityTrust(X11AccessibilityTrust::optionsFrom(env))
        , settingsOpener(env)
        , workspace(env.value(QStringLiteral("DISPLAY")).value_or(QString()), applications)
        , browsers(accessibility, workspace, applications, websiteDetectionSettings())
        , contextCapture(workspace, accessibility, browsers, applications)
        , keyboardLayout(env.value(QStringLiteral("DISPLAY")).value_or(QString()).toLocal8Bit(), &center)
    {
    }

    // Browsers are made readable on the desktop's accessibility page; none: nothing to open.
    std::function<void()> websiteDetectionSettings()
    {
        if (!settingsOpener.canOpen(SettingsPage::Accessibility))
            return {};
        return [this] { settingsOpener.open(SettingsPage::Accessibility); };
    }

    const Env &env;
    AppInfo info;
    AppFolders folders;
    JsonFileUserDefaults defaults;
    SecretServiceKeychain keychain;
    NotificationCenter center;
    PostedKeyLedger ledger;
    X11KeyEventSource keySource;
    XTestKeyEventPoster keyPoster;
    QtPasteboard pasteboard;
    PulseAudioDeviceList devices;
    std::unique_ptr<AudioInputDeviceManager> inputDevices;
    PulseAudioMicrophoneAccess microphone;
    PulseAudioSystemVolume volume;
    IcuLocaleServices locales;
    X11AccessibilityTrust accessibilityTrust;
    DesktopSettingsOpener settingsOpener;
    DesktopApplications applications;
    X11Workspace workspace;
    AtSpiAccessibilityClient accessibility;
    BrowserURLService browsers;
    AppContextCaptureService contextCapture;
    DesktopUrlOpener urlOpener;
    QQmlEngine engine;
    QtScreenGeometry screens;
    QtPanelScreens panelScreens;
    // The grant as last read: the placement asks at every show.
    X11FocusedWindowInspector focusInspector { workspace, [] {
                                                  const PermissionChecker *checker = PermissionChecker::shared();
                                                  return checker && checker->accessibilityGranted();
                                              } };
    X11DesktopEvents desktopEvents;
    X11MainWindowActivation mainWindowActivation;
    XInput2GlobalPointerMonitor pointerMonitor;
    X11KeyboardLayout keyboardLayout;
    PasswdUserName userName;

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<AuthenticatedUserEmail> userEmail;
    std::unique_ptr<AppCommands> commands;
    AlertPresenter alerts;
    std::unique_ptr<TrayMenuModel> trayModel;
    std::unique_ptr<TrayMenu> tray;
    std::unique_ptr<MainWindowPages> pages; // outlives the dashboards made over it
    std::unique_ptr<OnboardingStepViews> onboardingSteps; // outlives the step screens made over it
    std::unique_ptr<AppViewModel> appViewModel;
    std::unique_ptr<QQuickView> window;
    // Made last, so they go first: each holds references to the services above.
    X11ActivationPolicy activationPolicy;
    std::unique_ptr<ShowInDockManager> showInDock;
    std::unique_ptr<ShowInMenuBarManager> showInMenuBar;
    std::unique_ptr<SoftwareUpdater> softwareUpdater;
    std::unique_ptr<SoftwareUpdateWindow> updateWindow;
    bool quitting = false;
};

PelkoApplication::PelkoApplication(Options options, QObject *parent)
    : QObject(parent)
    , m_parts(std::make_unique<Parts>(options.env))
{
    Parts &p = *m_parts;
    auto step = [&options](const char *name) {
        if (options.onStep)
            options.onStep(QString::fromLatin1(name));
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
            .showTodoHint =
                [this] {
                    if (SidebarPanelManager *hint = m_parts->appState->sidebarPanelManager())
                        hint->show();
                },
        });
    step("appDelegate");

    // 2. The application state, and with it the authentication manager.
    p.inputDevices = std::make_unique<AudioInputDeviceManager>(p.devices, p.center, p.defaults);
    AudioInputDeviceManager::setShared(p.inputDevices.get());
    const AppFolders &folders = p.folders;
    p.appState = std::make_unique<AppState>(AppState::Services {
        .info = p.info,
        .env = p.env,
        .folders = p.folders,
        .defaults = p.defaults,
        .keychain = p.keychain,
        .clock = clock,
        .center = p.center,
        .network = APIHTTPClient::sharedSession(),
        .inputDevices = *p.inputDevices,
        .captureUnits = [] { return std::make_unique<QtCaptureUnit>(); },
        .microphone = p.microphone,
        .systemVolume = p.volume,
        .locales = p.locales,
        .accessibilityTrust = p.accessibilityTrust,
        .settingsOpener = p.settingsOpener,
        .applications = &p.applications,
        .authServiceURL = {},
        .authPublishableKey = {},
        .cleanupExpiredRecordings =
            [&folders, &clock](const QDateTime &now) {
                LocalAudioRetentionManager::cleanupExpiredRecordings(now, RecordingFileLocator(folders, clock));
            },
        .session = AppState::Session {
            .keySource = p.keySource,
            .keyPoster = p.keyPoster,
            .pasteboard = p.pasteboard,
            .networkMonitor = std::make_unique<QtNetworkPathMonitor>(),
            .showMainWindow = [this] { showMainWindow(); },
            .engine = p.engine,
            .screens = p.screens,
            .panelScreens = p.panelScreens,
            .focusInspector = p.focusInspector,
            .desktopEvents = p.desktopEvents,
            .pointerMonitor = p.pointerMonitor,
            .urlOpener = &p.urlOpener,
            .accessibility = &p.accessibility,
            .workspace = &p.workspace,
            .captureContext = [this] { return m_parts->contextCapture.captureContext(); },
            .isUpdateRequired = [] { return AppVersionGate::shared().isUpdateRequired(); },
            .keyboardLayout = &p.keyboardLayout,
        },
    });
    AppState::setShared(p.appState.get());
    // A browser restarted with accessibility on (or the bus itself restarted) is read afresh.
    if (AccessibilityBusWatcher *bus = p.accessibilityTrust.busWatcher()) {
        connect(bus, &AccessibilityBusWatcher::applicationsChanged, this,
            [this] { m_parts->browsers.forgetCachedStatuses(); });
        connect(bus, &AccessibilityBusWatcher::busChanged, this, [this] {
            m_parts->browsers.forgetCachedStatuses();
            m_parts->accessibility.busChanged();
        });
    }
    step("appState");

    // 3. The authentication manager: its account operations reach back into the state.
    AuthenticationManager &auth = p.appState->authenticationManager();
    auth.setSignInServices({
        .keychain = &p.keychain,
        .guestDeviceKeychainService = AuthenticationManager::guestDeviceKeychainService(p.info),
        .urlOpener = &p.urlOpener,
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
        .urlOpener = p.urlOpener,
        .updatesFolder = QDir(p.folders.caches()).filePath(QStringLiteral("Updates")),
        .showMainWindow = [this] { showMainWindow(); },
        .showWindow =
            [this] {
                Parts &parts = *m_parts;
                if (!parts.updateWindow)
                    parts.updateWindow
                        = std::make_unique<SoftwareUpdateWindow>(parts.engine, parts.softwareUpdater->windowModel());
                parts.updateWindow->show();
            },
    });
    step("softwareUpdater");

    // 5. The input devices, made above for the recorder.
    step("audioInputDeviceManager");

    // The "Settings…" and "Check for Updates…" commands, the latter over the one updater.
    p.commands = std::make_unique<AppCommands>(p.center, [this] { showMainWindow(); });
    p.commands->setUpdater(p.softwareUpdater.get());

    // 6-7. The tray: its menu and icon, shown while "settings.showInMenuBar" holds. A tray host
    // that goes away hides the icon and changes no setting.
    p.trayModel
        = std::make_unique<TrayMenuModel>(p.appState->dictationHistory(), auth, *p.inputDevices, p.pasteboard, p.center,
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
                .hasLastQuickFix =
                    [this] {
                        const QuickFixService *service = m_parts->appState->quickFixService();
                        return service && service->lastFix().has_value();
                    },
                .showLastQuickFix =
                    [this] {
                        if (QuickFixService *service = m_parts->appState->quickFixService())
                            service->showLastQuickFix(true);
                    },
            });
    // "Show Last Quick Fix" is enabled once a fix is kept.
    if (QuickFixService *service = p.appState->quickFixService())
        connect(service, &QuickFixService::lastFixChanged, p.trayModel.get(), &TrayMenuModel::changed);
    p.tray = std::make_unique<TrayMenu>(*p.trayModel);
    p.showInMenuBar = std::make_unique<ShowInMenuBarManager>(p.defaults);
    p.tray->setVisible(p.showInMenuBar->showInMenuBar());
    connect(p.showInMenuBar.get(), &ShowInMenuBarManager::showInMenuBarChanged, this,
        [this] { m_parts->tray->setVisible(m_parts->showInMenuBar->showInMenuBar()); });
    p.showInDock = std::make_unique<ShowInDockManager>(p.defaults, p.activationPolicy);
    step("menuBarManager");

    // The main window, made now and shown at the end of launching.
    p.pages = std::make_unique<MainWindowPages>(MainWindowPages::Services {
        .state = *p.appState,
        .defaults = p.defaults,
        .clock = clock,
        .center = p.center,
        .locales = p.locales,
        .folders = p.folders,
        .pasteboard = p.pasteboard,
        .applications = &p.applications,
        .layout = p.keyboardLayout,
        .players = QtWavPlayer::factory([this] { return m_parts->volume.defaultOutputSink().value_or(QString()); }),
        .updater = p.softwareUpdater.get(),
        .devices = p.inputDevices.get(),
        .urlOpener = &p.urlOpener,
        .menuBar = p.showInMenuBar.get(),
        .dock = p.showInDock.get(),
        .appInfo = &p.info,
        .browsers = &p.browsers,
    });
    const SignInContext signInContext { auth, p.defaults, p.info, p.urlOpener };
    AppState &state = *p.appState;
    if (state.shortcutMonitor() && state.shortcutControl() && p.pages->shortcutViews()) {
        p.onboardingSteps = std::make_unique<OnboardingStepViews>(OnboardingStepViews::Services {
            .permissions = state.permissionChecker(),
            .microphone = p.microphone,
            .clock = clock,
            .center = p.center,
            .inputDevices = *p.inputDevices,
            .captureUnits = [] { return std::make_unique<QtCaptureUnit>(); },
            .speechLanguages = state.speechLanguages(),
            .locales = p.locales,
            .defaults = p.defaults,
            .shortcutMonitor = *state.shortcutMonitor(),
            .shortcutViews = *p.pages->shortcutViews(),
            .shortcutSection = *p.pages->shortcutsSection(),
            .globalShortcuts = *state.shortcutControl(),
            .history = state.dictationHistory(),
            .userName = p.userName,
            .resetForSignOut = [&state] { state.resetForSignOut(); },
            .setEmailDemoActive = [&state](bool active) { state.setOnboardingGmailDemoActive(active); },
        });
    }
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
            .onboardingSteps = p.onboardingSteps.get(),
            .accountSheet =
                [signInContext](QObject *parent) {
                    // The dashboard presents it: no notification of its own.
                    return new AccountSheetViewModel(signInContext, nullptr, parent);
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
    p.activationPolicy.setMainWindow(p.window.get());

    // 8. Last, crash reporting.
    startCrashReporting();
    step("startCrashReporting");
}

PelkoApplication::~PelkoApplication()
{
    Parts &p = *m_parts;
    p.updateWindow.reset();
    p.activationPolicy.setMainWindow(nullptr);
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
    const AccessibilityTrust::Checks checks = p.accessibilityTrust.check();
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
        p.accessibility.isAvailable();
    showMainWindow();
}

void PelkoApplication::showMainWindow()
{
    // As a pager asks, with the user's last input time: window managers that prevent focus
    // stealing refuse Qt's own request, and the window would stay behind the application.
    m_parts->mainWindowActivation.showMainWindow();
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

const AppInfo &PelkoApplication::info() const
{
    return m_parts->info;
}

int PelkoApplication::run(int argc, char **argv)
{
    // First: a quit signal from here on ends the program in order, not mid-save.
    QuitSignals::install();
    prepareViewRendering();
    QApplication app(argc, argv);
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

    QTimer::singleShot(0, &pelko, [&pelko, urls] {
        pelko.finishLaunching();
        if (!urls.isEmpty())
            pelko.delegate().openURLs(urls);
    });
    const int status = app.exec();
    if (FileLogSink *sink = Log::fileSink())
        sink->flush();
    return status;
}

} // namespace lirwen
