#include "shell/AppDelegate.h"

#include "account/AuthenticationManager.h"
#include "app/AppInfo.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/AuthManagerFixture.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// The delegate over a real authentication manager on the fake hosted-auth service, with the
// launch's other steps recorded in order.
class AppDelegateTest : public AuthManagerFixture {
protected:
    AppDelegateTest() { AuthenticationManager::setShared(&makeBundleManager()); }
    ~AppDelegateTest() override { AuthenticationManager::setShared(nullptr); }

    AppDelegate::LaunchSteps recordedSteps()
    {
        auto record = [this](const char *name) { return [this, name] { steps << QString::fromLatin1(name); }; };
        return {
            .setLightAppearance = record("light"),
            .ensureFileSink = record("fileSink"),
            .startVersionGate = record("versionGate"),
            .applyDockPolicy = record("dockPolicy"),
            .setUpAnalytics = record("analytics"),
            .capture = [this](const QString &event) { steps << QStringLiteral("capture:") + event; },
            .showTodoHint = record("todoHint"),
        };
    }

    void signInWithFeatures(QJsonArray flags)
    {
        AuthUser user;
        user.id = QUuid::createUuid();
        user.email = QStringLiteral("ada@example.com");
        user.userMetadata = QJsonObject { { QStringLiteral("feature_flags"), flags } };
        manager->setCurrentUser(user);
    }

    QStringList messages() const
    {
        QStringList out;
        for (const auto &line : log.lines())
            out << line.text;
        return out;
    }

    QStringList steps;
};

TEST_F(AppDelegateTest, ANormalLaunchRunsItsStepsInOrderAndSendsAppLaunchedOnce)
{
    AppDelegate delegate(info, center, recordedSteps());
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(steps,
        QStringList({ QStringLiteral("light"), QStringLiteral("fileSink"), QStringLiteral("versionGate"),
            QStringLiteral("dockPolicy"), QStringLiteral("analytics"), QStringLiteral("capture:app_launched") }));
    EXPECT_TRUE(log.contains(QStringLiteral("Application finished launching")));
    // No user: the session-ready check shows nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(steps.contains(QStringLiteral("todoHint")));
    EXPECT_FALSE(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
}

TEST_F(AppDelegateTest, UnderATestHostOnlyTheLightAppearanceAndTheFileLogHappen)
{
    env.set(AppDelegate::testHostVariable, QString());
    AppDelegate delegate(info, center, recordedSteps());
    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, QStringList({ QStringLiteral("light"), QStringLiteral("fileSink") }));
    EXPECT_TRUE(log.contains(QStringLiteral("Hosted unit tests: skipping normal app launch")));
    EXPECT_FALSE(log.contains(QStringLiteral("Application finished launching")));
}

TEST_F(AppDelegateTest, TheSessionReadyCheckShowsTheHintForTodosUsersOnce)
{
    AppDelegate delegate(info, center, recordedSteps());
    // A user without the feature sees nothing.
    signInWithFeatures({ QStringLiteral("knowledge") });
    delegate.showSidebarWhenSessionReady();
    EXPECT_EQ(steps.count(QStringLiteral("todoHint")), 0);
    // With it, at once when the session is ready.
    signInWithFeatures({ QStringLiteral("todos") });
    delegate.showSidebarWhenSessionReady();
    EXPECT_EQ(steps.count(QStringLiteral("todoHint")), 1);

    // Still restoring: shown after the restore ends, and only for that one change.
    steps.clear();
    manager->setInitializingSession(true);
    delegate.showSidebarWhenSessionReady();
    EXPECT_TRUE(steps.isEmpty());
    manager->setInitializingSession(false);
    ASSERT_TRUE(waitUntil([&] { return steps.count(QStringLiteral("todoHint")) == 1; }));
    manager->setInitializingSession(true);
    manager->setInitializingSession(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(steps.count(QStringLiteral("todoHint")), 1);
}

TEST_F(AppDelegateTest, ReopenPostsOpenMainWindow)
{
    AppDelegate delegate(info, center, recordedSteps());
    QSignalSpy posted(&center, &NotificationCenter::posted);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().first().toString(), QStringLiteral("openMainWindow"));
}

struct CallbackCase {
    const char *name;
    QString url;
    QStringList logged; // in order
    std::optional<QString> errorMessage;
};

void PrintTo(const CallbackCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppDelegateCallbackTest : public AppDelegateTest, public ::testing::WithParamInterface<CallbackCase> { };

TEST_P(AppDelegateCallbackTest, RoutesTheURL)
{
    const CallbackCase &c = GetParam();
    AppDelegate delegate(info, center, recordedSteps());
    delegate.openURLs({ c.url });
    QCoreApplication::processEvents();
    QStringList seen;
    for (const QString &line : messages()) {
        for (const QString &expected : { QStringLiteral("Received URL callback"),
                 QStringLiteral("Received OAuth callback"), QStringLiteral("Received authorization code"),
                 QStringLiteral("Missing code parameter in OAuth callback"),
                 QStringLiteral("Empty code parameter in OAuth callback"),
                 QStringLiteral("Ignored an OAuth error callback with no sign-in pending"),
                 QStringLiteral("Unknown app URL callback path") })
            if (line.contains(QStringLiteral("] ") + expected))
                seen << expected;
    }
    EXPECT_EQ(seen, c.logged);
    EXPECT_EQ(manager->errorMessage(), c.errorMessage);
}

const QString received = QStringLiteral("Received URL callback");
const QString oauth = QStringLiteral("Received OAuth callback");
const QString missing = QStringLiteral("Missing code parameter in OAuth callback");
const QString unknown = QStringLiteral("Unknown app URL callback path");
const QString empty = QStringLiteral("Empty code parameter in OAuth callback");
const QString ignored = QStringLiteral("Ignored an OAuth error callback with no sign-in pending");

INSTANTIATE_TEST_SUITE_P(Urls, AppDelegateCallbackTest,
    ::testing::Values(CallbackCase { "foreignScheme", QStringLiteral("https://auth/callback?code=A"), { received } },
        CallbackCase { "schemeInOtherCase", QStringLiteral("Pelko://auth/callback?code=A"), { received } },
        CallbackCase { "noScheme", QStringLiteral("auth/callback?code=A"), { received } },
        CallbackCase { "otherHost", QStringLiteral("pelko://AUTH/callback?code=A"), { received, unknown } },
        CallbackCase { "trailingSlash", QStringLiteral("pelko://auth/callback/?code=A"), { received, unknown } },
        CallbackCase { "noQuery", QStringLiteral("pelko://auth/callback"), { received, oauth, missing },
            AppDelegate::missingCodeMessage },
        CallbackCase { "codeWithoutValue", QStringLiteral("pelko://auth/callback?code"), { received, oauth, missing },
            AppDelegate::missingCodeMessage },
        CallbackCase { "emptyCode", QStringLiteral("pelko://auth/callback?code="), { received, oauth, empty },
            AppDelegate::missingCodeMessage },
        // No sign-in of ours is under way: whoever sent it, nothing is shown.
        CallbackCase { "oauthErrorWithoutSignIn", QStringLiteral("pelko://auth/callback?error=access_denied&code=A"),
            { received, oauth, ignored } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, ACodeIsHandedOnWholeAndLoggedOnlyAsRedacted)
{
    // A browser sign-in started here, so the exchange has its verifier.
    runTask(manager->oauthSignInURL(HostedAuthClient::Provider::Google, {}));
    AppDelegate delegate(info, center, recordedSteps());
    delegate.openURLs({ QStringLiteral("pelko://auth/callback?code=ABCDEFGHIJKLMNOP") });
    ASSERT_TRUE(waitUntil([&] { return !fake.requests(QStringLiteral("token")).isEmpty(); }));
    const QJsonObject body = QJsonDocument::fromJson(fake.requests(QStringLiteral("token")).first().body).object();
    EXPECT_EQ(body.value(QStringLiteral("auth_code")).toString(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    bool sawCode = false;
    for (const QString &line : messages()) {
        EXPECT_FALSE(line.contains(QStringLiteral("ABCDEFGHIJ"))) << line.toStdString();
        sawCode = sawCode || line.contains(QStringLiteral("] Received authorization code"));
    }
    EXPECT_TRUE(sawCode);
}

TEST_F(AppDelegateTest, AnEmptyCodeIsRefusedBeforeAnyRequest)
{
    runTask(manager->oauthSignInURL(HostedAuthClient::Provider::Google, {}));
    AppDelegate delegate(info, center, recordedSteps());
    delegate.openURLs({ QStringLiteral("pelko://auth/callback?code=") });
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains(empty));
    EXPECT_FALSE(log.contains(QStringLiteral("Received authorization code")));
    EXPECT_EQ(manager->errorMessage(), AppDelegate::missingCodeMessage);
    EXPECT_TRUE(fake.requests(QStringLiteral("token")).isEmpty());
}

TEST_F(AppDelegateTest, AnErrorCallbackDuringASignInIsShown)
{
    runTask(manager->oauthSignInURL(HostedAuthClient::Provider::Google, {}));
    AppDelegate delegate(info, center, recordedSteps());
    delegate.openURLs({ QStringLiteral("pelko://auth/callback?error=access_denied&code=A") });
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Sign in failed: access_denied"));
    EXPECT_FALSE(log.contains(ignored));
    EXPECT_TRUE(fake.requests(QStringLiteral("token")).isEmpty());
}

TEST(AppDelegateRawPartsTest, KeepsTheTextAsWritten)
{
    const AppDelegate::RawParts parts = AppDelegate::rawParts(QStringLiteral("PeLko://AuTh:80/Call%20back?x#y"));
    EXPECT_EQ(parts.scheme, QStringLiteral("PeLko"));
    EXPECT_EQ(parts.host, QStringLiteral("AuTh"));
    EXPECT_EQ(parts.path, QStringLiteral("/Call back"));
    EXPECT_FALSE(AppDelegate::rawParts(QStringLiteral("no scheme here")).scheme);
    EXPECT_FALSE(AppDelegate::rawParts(QStringLiteral("mailto:ada@example.com")).host);
}

} // namespace
