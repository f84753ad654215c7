#pragma once

#include "account/AuthenticationManager.h"
#include "app/AppInfo.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeAuthService.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>
#include <memory>

namespace lirwen::test {

// A real authentication manager over the fake hosted-auth service, in a bundle with the
// program's URL scheme; its own restore (no stored session) has ended, so the test sets the
// state it needs.
class AuthManagerFixture : public ::testing::Test {
protected:
    AuthManagerFixture()
    {
        env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.set(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
        auth = AuthenticationManager::create(info, keychain, &network, defaults, clock, fake.url(),
            QString::fromLatin1(FakeAuthService::publishableKey));
        EXPECT_TRUE(waitUntil([&] { return !auth->isInitializingSession(); }));
    }

    MapEnv env;
    AppInfo info { QVariantMap { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("app.lirwen.pelko.tests") },
                       { QStringLiteral("CFBundleURLTypes"),
                           QVariantList { QVariantMap { { QStringLiteral("CFBundleURLSchemes"),
                               QVariantList { QStringLiteral("pelko") } } } } } },
        env };
    ManualClock clock;
    UserDefaults defaults;
    InMemoryKeychain keychain;
    QNetworkAccessManager network;
    NotificationCenter center;
    FakeAuthService fake { clock };
    std::unique_ptr<AuthenticationManager> auth;
};

} // namespace lirwen::test
