#pragma once

#include "account/AuthenticationManager.h"
#include "app/AppInfo.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeAuthClient.h"
#include "support/FakeAuthService.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace lirwen::test {

// A real authentication manager over the fake hosted-auth service, on a manual clock, with the
// crash reports and log lines it produces recorded. The test makes it: over a client of the
// fake service (makeManager), or as the program makes its own (makeBundleManager).
class AuthManagerFixture : public ::testing::Test {
protected:
    static inline const QString service = QStringLiteral("app.lirwen.test");
    // The client's idle limit, the program's own: it runs on the manual clock, so a request the
    // fake service holds costs a test nothing until the test moves the clock that far.
    static inline const std::chrono::milliseconds requestLimit { HostedAuthClient::Options().requestTimeoutMs };

    AuthManagerFixture()
    {
        env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.set(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
    }

    std::unique_ptr<HostedAuthClient> makeClient()
    {
        return makeFakeAuthClient(fake, clock, keychain, network, service, int(requestLimit.count()));
    }

    // From now on each request the fake service holds times out: the clock moves past the
    // client's limit once it is held. For tests that await the whole operation in one call.
    void timeOutHeldRequests()
    {
        QObject::connect(&heldWatch, &QTimer::timeout, &heldWatch, [this] {
            if (fake.stalledCount() <= timedOutRequests)
                return;
            timedOutRequests = fake.stalledCount();
            clock.advance(requestLimit);
        });
        heldWatch.start(5);
    }

    AuthenticationManager &makeManager()
    {
        manager = std::make_unique<AuthenticationManager>(makeClient(),
            AppAPIClient(APIHTTPClient(QStringLiteral("http://127.0.0.1:9"), &network, SystemClock::shared())),
            defaults, clock, QUrl(QStringLiteral("pelko://auth/callback")));
        return *manager;
    }

    // The program's own manager (AuthenticationManager::create) in a bundle with the program's
    // URL scheme; its own restore (no stored session) has ended, so the test sets the state it
    // needs.
    AuthenticationManager &makeBundleManager()
    {
        manager = AuthenticationManager::create(info, keychain, &network, defaults, clock, fake.url(),
            QString::fromLatin1(FakeAuthService::publishableKey));
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
        return *manager;
    }

    // Lets the manager's authentication events take the client's launch announcement, which
    // with nothing stored ends the start-up phase.
    void settleLaunch()
    {
        EXPECT_TRUE(waitUntil([&] { return !manager->isInitializingSession(); }));
    }

    // A platform map that already names this platform, so no sign-in sends a platform record.
    static QJsonObject recordedPlatform()
    {
        return { { QStringLiteral("platforms"),
            QJsonObject { { QStringLiteral("mac"),
                QJsonObject { { QStringLiteral("first_seen_at"), QStringLiteral("2026-01-01T00:00:00Z") } } } } } };
    }

    // Signs in through the client, waits until the authentication events have taken the
    // session, then makes the manager's copy expire `secondsLeft` from now.
    AuthSession signIn(double secondsLeft, bool guest = false)
    {
        AuthSession session;
        if (guest) {
            session = runTask(manager->supabase().signInAnonymously({}));
        } else {
            fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw"), recordedPlatform());
            session = runTask(
                manager->supabase().signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
        }
        EXPECT_TRUE(waitUntil([&] { return manager->session() == session; }));
        session.expiresAt = double(clock.now().toMSecsSinceEpoch()) / 1000.0 + secondsLeft;
        manager->setSession(session);
        manager->setCurrentUser(session.user);
        return session;
    }

    int tokenRequests() const { return int(fake.requests(QStringLiteral("token")).size()); }

    RecordingSystemLog log;
    RecordingCrashReporter crashes;
    MapEnv env;
    AppInfo info { QVariantMap { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("app.lirwen.pelko.tests") },
                       { QStringLiteral("CFBundleURLTypes"),
                           QVariantList { QVariantMap { { QStringLiteral("CFBundleURLSchemes"),
                               QVariantList { QStringLiteral("pelko") } } } } } },
        env };
    ManualClock clock;
    InMemoryKeychain keychain;
    UserDefaults defaults;
    QNetworkAccessManager network;
    NotificationCenter center;
    FakeAuthService fake { clock };
    std::unique_ptr<AuthenticationManager> manager;
    QTimer heldWatch;
    int timedOutRequests = 0;
};

} // namespace lirwen::test
