#pragma once

#include "app/AppInfo.h"
#include "audio/AudioInputDeviceManager.h"
#include "kit/ViewSetup.h"
#include "panel/QtPanelWindow.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "shell/AppState.h"
#include "support/FakeAuthService.h"
#include "support/FakeDesktopBackends.h"
#include "support/FakeNetworkPathMonitor.h"
#include "support/ManualClock.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUuid>

namespace lirwen::test {

// The application state over fakes of the desktop: private folders, the fake hosted-auth
// service on loopback, fake devices, grants, keys and text access, and no full-screen window
// or pointer to follow. Each launch makes a state over the defaults and Keychain it is given,
// as one start of the program would.
class AppStateRig {
public:
    AppStateRig()
    {
        env.set(QStringLiteral("HOME"), home.path());
        env.set(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.set(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.set(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        env.set(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.set(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
        desktop.trust.setTrusted(true);
        prepareViewEngine(engine, clock);
        desktop.screenGeometry.screens = { { QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800) } };
    }

    // `cleanup` is the old recordings' clean-up routine; it counts nothing unless given.
    std::unique_ptr<AppState> launch(
        UserDefaults &defaults, Keychain &keychain, std::function<void(const QDateTime &)> cleanup = {})
    {
        if (!cleanup)
            cleanup = [](const QDateTime &) {};
        inputDevices = std::make_unique<AudioInputDeviceManager>(desktop.devices, center, defaults);
        return std::make_unique<AppState>(AppState::Services {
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
            .microphone = desktop.microphoneAccess,
            .systemVolume = desktop.volume,
            .locales = desktop.localeServices,
            .accessibilityTrust = desktop.trust,
            .settingsOpener = desktop.settings,
            .applications = desktop.applications(),
            .authServiceURL = fake.url(),
            .authPublishableKey = QString::fromLatin1(FakeAuthService::publishableKey),
            .cleanupExpiredRecordings = std::move(cleanup),
            .session = AppState::Session {
                .keySource = desktop.keys,
                .keyPoster = desktop.postedKeys,
                .pasteboard = desktop.clipboard,
                .networkMonitor = std::make_unique<FakeNetworkPathMonitor>(),
                .showMainWindow = [this] { ++mainWindowShows; },
                .engine = engine,
                .screens = desktop.screenGeometry,
                .panelScreens = panelScreens,
                .focusInspector = desktop.inspector,
                .desktopEvents = desktop.events,
                .pointerMonitor = desktop.pointer,
                .urlOpener = desktop.urls,
                .accessibility = desktop.accessibilityClient,
                .workspace = desktop.desktopWorkspace,
                .captureContext = []() -> QCoro::Task<AppContext> { co_return AppContext(); },
                .isUpdateRequired = [] { return false; },
                .keyboardLayout = desktop.layout,
            },
        });
    }

    QTemporaryDir home;
    MapEnv env;
    AppFolders folders { env };
    // A bundle identifier of this run alone, so the Keychain items are this run's.
    const QString bundleIdentifier
        = QStringLiteral("app.lirwen.pelko.tests.") + QUuid::createUuid().toString(QUuid::Id128);
    AppInfo info { QVariantMap { { QStringLiteral("CFBundleIdentifier"), bundleIdentifier } }, env };
    ManualClock clock;
    NotificationCenter center;
    // The desktop's back ends, the applications read from the private data folder.
    FakeDesktopBackends desktop { clock, center, { home.filePath(QStringLiteral("data")) } };
    std::unique_ptr<AudioInputDeviceManager> inputDevices;
    QNetworkAccessManager network;
    FakeAuthService fake { clock };
    QQmlEngine engine;
    QtPanelScreens panelScreens;
    int mainWindowShows = 0;
};

} // namespace lirwen::test
