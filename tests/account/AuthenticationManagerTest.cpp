#include "app/AppInfo.h"
#include "platform/Env.h"
#include "support/AuthManagerFixture.h"
#include "support/TestCase.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <set>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class AuthenticationManagerTest : public AuthManagerFixture { };

AuthUser userRecord(bool anonymous, std::optional<QString> email = QStringLiteral("ada@example.com"))
{
    AuthUser user;
    user.id = QUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    user.email = std::move(email);
    user.isAnonymous = anonymous;
    return user;
}

AuthSession sessionRecord()
{
    AuthSession session;
    session.accessToken = QStringLiteral("a");
    session.refreshToken = QStringLiteral("r");
    session.expiresAt = 4102444800; // 2100
    session.user = userRecord(false);
    return session;
}

TEST_F(AuthenticationManagerTest, FirstLaunchWithNothingStored)
{
    auto &m = makeManager();
    EXPECT_TRUE(m.isInitializingSession());
    EXPECT_FALSE(m.session());
    EXPECT_FALSE(m.currentUser());
    EXPECT_TRUE(m.needsSignIn());
    EXPECT_FALSE(m.isSignedIn());
    EXPECT_FALSE(m.isAwaitingSignInChoice());
    EXPECT_FALSE(m.isRefreshingSession());
    EXPECT_FALSE(m.isAuthActionInProgress());
    EXPECT_FALSE(m.errorMessage());
    EXPECT_EQ(m.oauthRedirectURL(), QUrl(QStringLiteral("pelko://auth/callback")));
    // Creating the manager writes nothing back.
    EXPECT_FALSE(defaults.contains(AuthenticationManager::awaitingSignInChoiceKey));
}

TEST_F(AuthenticationManagerTest, StoredSignInChoiceWinsOverARestoredSession)
{
    defaults.set(AuthenticationManager::awaitingSignInChoiceKey, true);
    auto &m = makeManager();
    EXPECT_TRUE(m.isAwaitingSignInChoice());
    m.setSession(sessionRecord());
    m.setCurrentUser(sessionRecord().user);
    EXPECT_TRUE(m.isSignedIn());
    EXPECT_TRUE(m.needsSignIn());
}

struct DerivedCase {
    const char *name;
    bool hasSession;
    std::optional<bool> userAnonymous; // none: no user record
    bool awaitingChoice;
    bool signedIn;
    bool needsSignIn;
};

class AuthenticationManagerDerivedTest : public AuthManagerFixture,
                                         public ::testing::WithParamInterface<DerivedCase> { };

TEST_P(AuthenticationManagerDerivedTest, SignInStates)
{
    const DerivedCase &c = GetParam();
    auto &m = makeManager();
    if (c.hasSession)
        m.setSession(sessionRecord());
    if (c.userAnonymous)
        m.setCurrentUser(userRecord(*c.userAnonymous));
    m.setAwaitingSignInChoice(c.awaitingChoice);
    EXPECT_EQ(m.isSignedIn(), c.signedIn);
    EXPECT_EQ(m.needsSignIn(), c.needsSignIn);
}

INSTANTIATE_TEST_SUITE_P(States, AuthenticationManagerDerivedTest,
    ::testing::Values(DerivedCase { "noSession", false, std::nullopt, false, false, true },
        DerivedCase { "userWithoutSession", false, false, false, false, true },
        DerivedCase { "sessionWithoutUser", true, std::nullopt, false, true, false },
        DerivedCase { "account", true, false, false, true, false },
        DerivedCase { "guest", true, true, false, false, false },
        DerivedCase { "guestAwaitingChoice", true, true, true, false, true },
        DerivedCase { "accountAwaitingChoice", true, false, true, true, true },
        DerivedCase { "noSessionAwaitingChoice", false, std::nullopt, true, false, true }),
    test::CaseName());

TEST_F(AuthenticationManagerTest, AnyRunningSignInIsAnActionInProgress)
{
    auto &m = makeManager();
    QSignalSpy spy(&m, &AuthenticationManager::isAuthActionInProgressChanged);
    using Setter = void (AuthenticationManager::*)(bool);
    for (Setter set : { &AuthenticationManager::setGoogleAuthLoading, &AuthenticationManager::setAppleAuthLoading,
             &AuthenticationManager::setEmailAuthLoading, &AuthenticationManager::setStartingGuestSession }) {
        (m.*set)(true);
        EXPECT_TRUE(m.isAuthActionInProgress());
        (m.*set)(false);
        EXPECT_FALSE(m.isAuthActionInProgress());
    }
    EXPECT_EQ(spy.count(), 8);
}

TEST_F(AuthenticationManagerTest, WritesNotifyOnlyOnChange)
{
    auto &m = makeManager();
    QSignalSpy choice(&m, &AuthenticationManager::isAwaitingSignInChoiceChanged);
    QSignalSpy needs(&m, &AuthenticationManager::needsSignInChanged);
    QSignalSpy error(&m, &AuthenticationManager::errorMessageChanged);
    QSignalSpy session(&m, &AuthenticationManager::sessionChanged);

    // The same value notifies nobody but is still written to the defaults.
    m.setAwaitingSignInChoice(false);
    EXPECT_EQ(choice.count(), 0);
    EXPECT_EQ(defaults.boolValue(AuthenticationManager::awaitingSignInChoiceKey), false);
    m.setAwaitingSignInChoice(true);
    m.setAwaitingSignInChoice(true);
    EXPECT_EQ(choice.count(), 1);
    EXPECT_EQ(needs.count(), 0); // it was already needed: no session
    EXPECT_EQ(defaults.boolValue(AuthenticationManager::awaitingSignInChoiceKey), true);

    m.setErrorMessage(QStringLiteral("Something went wrong"));
    m.setErrorMessage(QStringLiteral("Something went wrong"));
    EXPECT_EQ(error.count(), 1);
    EXPECT_EQ(m.errorMessageText(), QStringLiteral("Something went wrong"));

    m.setSession(sessionRecord());
    m.setSession(sessionRecord());
    EXPECT_EQ(session.count(), 1);
}

TEST_F(AuthenticationManagerTest, FinishingInitializationDropsTheTimeOut)
{
    auto &m = makeManager();
    QSignalSpy spy(&m, &AuthenticationManager::isInitializingSessionChanged);
    m.scheduleInitialSessionRefreshTimeout();
    EXPECT_TRUE(m.hasInitialSessionRefreshTimeout());
    m.finishSessionInitialization();
    m.finishSessionInitialization();
    EXPECT_FALSE(m.hasInitialSessionRefreshTimeout());
    EXPECT_FALSE(m.isInitializingSession());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AuthenticationManagerTest, ClientIsConfiguredForTheBundleAndTheProject)
{
    MapEnv env;
    const QUrl url(QStringLiteral("https://abcdefgh.supabase.co"));
    const auto options = AuthenticationManager::clientOptions(url, QStringLiteral("key"),
        AppInfo({ { QStringLiteral("CFBundleIdentifier"), QStringLiteral("app.lirwen.pelko") } }, env), &keychain,
        &network);
    EXPECT_EQ(options.storageService, QStringLiteral("app.lirwen.pelko"));
    EXPECT_EQ(options.storageKey, QStringLiteral("sb-abcdefgh-auth-token"));
    EXPECT_EQ(options.publishableKey, QStringLiteral("key"));
    EXPECT_EQ(options.serviceURL, url);

    // No identifier in the bundle: the storage's own default service.
    const auto bare = AuthenticationManager::clientOptions(url, {}, AppInfo({}, env), &keychain, &network);
    EXPECT_TRUE(bare.storageService.isEmpty());
    HostedAuthClient::Options stored = bare;
    stored.keychain = nullptr;
    EXPECT_EQ(HostedAuthClient(stored, clock).storageService(), HostedAuthClient::defaultStorageService);
}

TEST(AuthenticationManagerSetupTest, RedirectURLComesFromTheEnvironmentThenTheBundle)
{
    struct Case {
        const char *name;
        std::optional<QString> env;
        QVariant bundle;
        std::optional<QUrl> expected;
    };
    const QString fromEnv = QStringLiteral("http://localhost:3000/auth/callback");
    const QString fromBundle = QStringLiteral("pelko://auth/callback");
    const Case cases[] = {
        { "environment", fromEnv, fromBundle, QUrl(fromEnv) },
        { "unparsableEnvironment", QStringLiteral("not a url"), fromBundle, QUrl(fromBundle) },
        { "emptyEnvironment", QString(), fromBundle, QUrl(fromBundle) },
        { "bundleOnly", std::nullopt, fromBundle, QUrl(fromBundle) },
        { "bundleNotText", std::nullopt, QVariant(42), std::nullopt },
        { "nothing", std::nullopt, QVariant(), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapEnv env;
        if (c.env)
            env.set(QStringLiteral("OAUTH_REDIRECT_URL"), *c.env);
        QVariantMap bundle;
        if (c.bundle.isValid())
            bundle.insert(QStringLiteral("OAuthRedirectURL"), c.bundle);
        EXPECT_EQ(AuthenticationManager::findOAuthRedirectURL(AppInfo(bundle, env)), c.expected);
    }
}

TEST(AuthenticationManagerSetupDeathTest, MissingRedirectURLStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MapEnv env;
    EXPECT_DEATH(AuthenticationManager::resolveOAuthRedirectURL(AppInfo({}, env)),
        "OAuth redirect URL not configured. Set OAUTH_REDIRECT_URL environment variable or OAuthRedirectURL in "
        "Info.plist");
}

TEST(AuthenticationManagerSetupTest, AMissingServiceAddressOrKeyIsNamedInOneLine)
{
    const QUrl service(QStringLiteral("https://abc.example.co"));
    const struct {
        QUrl url;
        QString key;
        QStringList missing;
        const char *notice;
    } cases[] = {
        { service, QStringLiteral("pk"), {}, "" },
        { QUrl(), QStringLiteral("pk"), { QStringLiteral("PELKO_AUTH_URL") },
            "This build has no sign-in service: PELKO_AUTH_URL is not set (a build setting, or an environment "
            "variable of the same name; see the README)." },
        { QUrl(QStringLiteral("not a url")), QStringLiteral("pk"), { QStringLiteral("PELKO_AUTH_URL") }, nullptr },
        { service, QStringLiteral("  "), { QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY") }, nullptr },
        { QUrl(), QString(), { QStringLiteral("PELKO_AUTH_URL"), QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY") },
            "This build has no sign-in service: PELKO_AUTH_URL and PELKO_AUTH_PUBLISHABLE_KEY are not set (build "
            "settings, or environment variables of the same names; see the README)." },
    };
    for (const auto &c : cases) {
        const QStringList missing = AuthenticationManager::missingServiceSettings(c.url, c.key);
        EXPECT_EQ(missing, c.missing) << c.url.toString().toStdString();
        if (c.notice) {
            EXPECT_EQ(AuthenticationManager::unconfiguredServiceNotice(missing), QString::fromUtf8(c.notice));
        }
    }
}

TEST(AuthenticationManagerSetupTest, LoginMethodNames)
{
    EXPECT_EQ(AuthenticationManager::loginMethodNames(),
        (QSet<QString> { QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("email") }));
}

TEST(AuthCrashReportTest, UserIsTheUpperCaseIdentifierAndTheEmail)
{
    RecordingCrashReporter crashes;
    AuthenticationManager::updateCrashReportUser(userRecord(false));
    ASSERT_TRUE(crashes.user());
    EXPECT_EQ(crashes.user()->id, QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(crashes.user()->email, QStringLiteral("ada@example.com"));

    AuthenticationManager::updateCrashReportUser(userRecord(true, std::nullopt));
    ASSERT_TRUE(crashes.user());
    EXPECT_EQ(crashes.user()->id.size(), 36);
    EXPECT_FALSE(crashes.user()->email);

    AuthenticationManager::updateCrashReportUser(std::nullopt);
    EXPECT_FALSE(crashes.user());
    EXPECT_EQ(crashes.userChanges(), 3);
}

TEST(AuthCrashReportTest, ScopeNamesTheAreaProviderStageAndError)
{
    CrashReportScope scope;
    AuthenticationManager::configureAuthErrorScope(scope, QStringLiteral("google"), QStringLiteral("exchange_code"),
        PlatformError::url(PlatformError::BadServerResponse));
    EXPECT_EQ(scope.tags,
        (std::map<QString, QString> { { QStringLiteral("error_area"), QStringLiteral("authentication") },
            { QStringLiteral("auth_provider"), QStringLiteral("google") },
            { QStringLiteral("auth_stage"), QStringLiteral("exchange_code") } }));
    EXPECT_EQ(scope.extras.value(QStringLiteral("error_domain")).toString(), PlatformError::urlErrorDomain);
    EXPECT_EQ(scope.extras.value(QStringLiteral("error_code")).toLongLong(), -1011);

    CrashReportScope bare;
    AuthenticationManager::configureAuthErrorScope(
        bare, QStringLiteral("session"), QStringLiteral("refresh_session"), PlatformError());
    EXPECT_EQ(bare.extras.value(QStringLiteral("error_domain")).toString(), QString());
    EXPECT_EQ(bare.extras.value(QStringLiteral("error_code")).toLongLong(), 0);
}

} // namespace

namespace {

TEST_F(AuthManagerFixture, FeatureFlagsComeFromTheUsersMetadata)
{
    struct Case {
        const char *name;
        QJsonObject metadata;
        std::set<FeatureFlag> granted;
    };
    const std::set<FeatureFlag> all { FeatureFlag::Todos, FeatureFlag::AssistantMode, FeatureFlag::DictionaryAutoAdd,
        FeatureFlag::Knowledge, FeatureFlag::QuickFix };
    makeManager();
    EXPECT_FALSE(manager->hasFeatureFlag(FeatureFlag::Todos)); // no user
    for (const Case &c : {
             Case { "none", {}, {} },
             Case { "fullAccess", { { "full_access", true } }, all },
             Case { "fullAccessText", { { "full_access", "true" } }, {} },
             Case { "someFlags", { { "feature_flags", QJsonArray { "todos", "knowledge", 3, "Quick_fix" } } },
                 { FeatureFlag::Todos, FeatureFlag::Knowledge } },
             Case { "flagsNotAList", { { "feature_flags", "todos" } }, {} },
         }) {
        SCOPED_TRACE(c.name);
        manager->setCurrentUser(AuthUser { QUuid::createUuid(), std::nullopt, false, c.metadata, {} });
        for (const FeatureFlag flag : all)
            EXPECT_EQ(manager->hasFeatureFlag(flag), c.granted.contains(flag)) << rawValue(flag).toStdString();
    }
}

} // namespace
