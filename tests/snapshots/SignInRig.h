#pragma once

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "dictionary/DictionaryStore.h"
#include "onboarding/SignInContext.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/UserDefaults.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeAuthClient.h"
#include "support/FakeAuthService.h"
#include "support/FakeGlobalShortcutControl.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/InMemoryKeychain.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <memory>

namespace lirwen::test {

// What the onboarding and sign-in view models are made with: a real authentication manager
// (over the fake service when one is given, else over a closed loopback port), in-memory
// defaults and Keychain, the recording browser, a dictionary that never saves, the permission
// checker over fakes, and the real authorization manager over a recorded shortcut switch.
// Not `configured`: a build without the sign-in service's address and key.
class SignInRig : public QObject {
public:
    static inline const QString closedPort = QStringLiteral("http://127.0.0.1:9");

    explicit SignInRig(
        Clock &clock, FakeAuthService *service = nullptr, QObject *parent = nullptr, bool configured = true)
        : QObject(parent)
        , info(bundle(), env)
        , folders(env)
        , dictionary(folders, clock, false)
        , permissions(microphone, accessibility, settingsOpener, env)
    {
        const QUrl serviceURL = !configured ? QUrl() : service ? service->url() : QUrl(closedPort);
        std::unique_ptr<HostedAuthClient> client
            = makeFakeAuthClient(serviceURL, clock, keychain, network, QStringLiteral("app.lirwen.test"), 1000);
        if (!configured) {
            HostedAuthClient::Options options = client->options();
            options.publishableKey.clear();
            client = std::make_unique<HostedAuthClient>(options, clock);
        }
        auth = std::make_unique<AuthenticationManager>(std::move(client),
            AppAPIClient(
                APIHTTPClient(serviceURL.toString(), &network, SystemClock::shared(), std::chrono::seconds(2))),
            defaults, clock, QUrl(QStringLiteral("pelko://auth/callback")));
        AuthenticationManager::SignInServices services;
        services.keychain = &keychain;
        services.guestDeviceKeychainService = QStringLiteral("app.lirwen.test.guest-device");
        services.urlOpener = &opener;
        auth->setSignInServices(services);
        // The manager's launch announcement (nothing stored) ends its start-up phase; a
        // session set before it would be taken away again.
        waitUntil([&] { return !auth->isInitializingSession(); });
        authorization = std::make_unique<AuthorizationManager>(
            *auth, permissions, defaults, keepHistory, [] {}, shortcuts);
    }
    // What a case made under the rig goes first: it holds the managers and the checker.
    ~SignInRig() override
    {
        while (!children().isEmpty())
            delete children().first();
        authorization.reset();
        auth.reset();
    }

    static QCoro::Task<void> keepHistory(std::optional<QUuid>, bool) { co_return; }

    static QVariantMap bundle()
    {
        return { { QStringLiteral("TermsOfServiceURL"), QStringLiteral("https://pelko.app/terms") },
            { QStringLiteral("PrivacyPolicyURL"), QStringLiteral("https://pelko.app/privacy") } };
    }

    SignInContext context() { return { *auth, defaults, info, opener }; }

    // A session set on the manager directly, as the authentication events would.
    AuthUser signInLocally(bool guest, QJsonObject appMetadata = {}, QJsonObject userMetadata = {},
        std::optional<QDateTime> createdAt = std::nullopt)
    {
        AuthSession session;
        session.accessToken = QStringLiteral("token");
        session.expiresAt = 1e10;
        session.user
            = AuthUser { QUuid::createUuid(), guest ? std::nullopt : std::optional(QStringLiteral("ada@example.com")),
                  guest, std::move(userMetadata), std::move(appMetadata), createdAt };
        auth->setSession(session);
        auth->setCurrentUser(session.user);
        return session.user;
    }
    void signOutLocally()
    {
        auth->setSession(std::nullopt);
        auth->setCurrentUser(std::nullopt);
    }
    void setGrants(bool microphoneGranted, bool accessibilityGranted)
    {
        microphone.status = microphoneGranted ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
        accessibility.setTrusted(accessibilityGranted);
        permissions.refresh();
    }

    MapEnv env;
    AppInfo info;
    UserDefaults defaults;
    AppFolders folders;
    DictionaryStore dictionary;
    InMemoryKeychain keychain;
    QNetworkAccessManager network;
    RecordingUrlOpener opener;
    FakeMicrophoneAccess microphone;
    FakeAccessibilityTrust accessibility;
    FakeSettingsOpener settingsOpener;
    PermissionChecker permissions;
    FakeGlobalShortcutControl shortcuts;
    std::unique_ptr<AuthenticationManager> auth;
    std::unique_ptr<AuthorizationManager> authorization;
};

} // namespace lirwen::test
