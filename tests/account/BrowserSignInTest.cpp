#include "SignInFixture.h"
#include "app/SignInRecords.h"

#include <QJsonDocument>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class BrowserSignInTest : public SignInFixture {
protected:
    // The browser step: the service hands a code for the user to the redirect address.
    QString approve(const QUuid &user)
    {
        EXPECT_FALSE(opener.opened().isEmpty());
        const QUrlQuery query(opener.opened().last());
        return fake.approveAuthorization(user, query.queryItemValue(QStringLiteral("code_challenge")));
    }
    QUuid existingAccount(const QString &address = QStringLiteral("grace@example.com"))
    {
        QJsonObject metadata = recordedPlatform();
        metadata.insert(QStringLiteral("signup_platform"), QStringLiteral("mac"));
        return fake.addUser(address, QStringLiteral("unused-pw"), metadata, QStringLiteral("google"));
    }
};

} // namespace

TEST_F(BrowserSignInTest, GoogleOpensTheServiceAddressWithConsentRedirectAndChallenge)
{
    launch();
    manager->setErrorMessage(QStringLiteral("earlier"));
    QList<bool> loading;
    QObject::connect(manager.get(), &AuthenticationManager::isGoogleAuthLoadingChanged, manager.get(),
        [&] { loading << manager->isGoogleAuthLoading(); });
    runTask(manager->signInWithGoogle());

    ASSERT_EQ(opener.opened().size(), 1);
    const QUrl url = opener.opened().first();
    const QUrlQuery query(url);
    EXPECT_EQ(url.path(), QStringLiteral("/auth/v1/authorize"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("prompt")), QStringLiteral("consent"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded), redirect);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
    EXPECT_EQ(loading, (QList<bool> { true, false }));
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
    EXPECT_EQ(defaults.stringValue(SignInRecords::pendingLoginMethodKey), QStringLiteral("google"));
    const auto started = event(QStringLiteral("auth_sign_in_started"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->properties, (QVariantMap { { QStringLiteral("provider"), QStringLiteral("google") } }));
    EXPECT_TRUE(log.contains(QStringLiteral("Opened Google Sign In via Supabase")));
}

TEST_F(BrowserSignInTest, AppleCarriesNoExtraParameter)
{
    launch();
    runTask(manager->signInWithApple());
    ASSERT_EQ(opener.opened().size(), 1);
    const QUrlQuery query(opener.opened().first());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("provider")), QStringLiteral("apple"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("prompt")));
    EXPECT_EQ(defaults.stringValue(SignInRecords::pendingLoginMethodKey), QStringLiteral("apple"));
    EXPECT_FALSE(manager->isAppleAuthLoading());
    EXPECT_TRUE(log.contains(QStringLiteral("Opened Apple Sign In via Supabase")));
}

TEST_F(BrowserSignInTest, ACodeFromTheServiceSignsInThroughTheCallback)
{
    launch();
    const QUuid account = existingAccount();
    runTask(manager->signInWithGoogle());
    runTask(manager->handleOAuthCallback(approve(account)));

    ASSERT_TRUE(manager->currentUser());
    EXPECT_EQ(manager->currentUser()->id, account);
    EXPECT_EQ(manager->session()->user.id, account);
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
    EXPECT_FALSE(defaults.contains(SignInRecords::pendingLoginMethodKey));
    EXPECT_EQ(defaults.stringValue(SignInRecords::lastLoginMethodKey), QStringLiteral("google"));
    EXPECT_TRUE(eventNames().contains(QStringLiteral("auth_oauth_callback_completed")));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("guest_converted")));
    EXPECT_EQ(hooks.calls(), QStringList { QStringLiteral("bringApplicationToFront") });
    EXPECT_TRUE(log.contains(QStringLiteral("OAuth sign in successful")));
}

TEST_F(BrowserSignInTest, AGuestsDictationsAreMergedIntoTheAccount)
{
    HistoryBehindHooks local(clock, hooks);
    launch();
    const QUuid account = existingAccount();
    const AuthUser guest = startGuest();
    local.add(account, false, QStringLiteral("account's own"), clock.now().addSecs(-120));
    local.add(guest.id, true, QStringLiteral("said as a guest"), clock.now().addSecs(-60));

    runTask(manager->signInWithGoogle());
    runTask(manager->handleOAuthCallback(approve(account)));

    EXPECT_EQ(manager->currentUser()->id, account);
    EXPECT_EQ(
        local.texts(account), (QStringList { QStringLiteral("said as a guest"), QStringLiteral("account's own") }));
    const auto converted = event(QStringLiteral("guest_converted"));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->properties, (QVariantMap { { QStringLiteral("provider"), QStringLiteral("google") } }));
    EXPECT_EQ(defaults.stringValue(SignInRecords::lastLoginMethodKey), QStringLiteral("google"));
    EXPECT_TRUE(hooks.calls().contains(
        QStringLiteral("adoptGuestHistory %1 %2")
            .arg(guest.id.toString(QUuid::WithoutBraces), account.toString(QUuid::WithoutBraces))));
}

TEST_F(BrowserSignInTest, TheVerifierSurvivesANewManagerOverTheSameKeychain)
{
    launch();
    const QUuid account = existingAccount();
    runTask(manager->signInWithGoogle());
    const QString code = approve(account);
    launch(); // the program restarted while the user was in the browser
    runTask(manager->handleOAuthCallback(code));
    ASSERT_TRUE(manager->currentUser());
    EXPECT_EQ(manager->currentUser()->id, account);
    EXPECT_EQ(defaults.stringValue(SignInRecords::lastLoginMethodKey), QStringLiteral("google"));
}

TEST_F(BrowserSignInTest, AnUnknownOrUsedCodeFailsAndKeepsThePendingRecordsAndTheGuest)
{
    launch();
    const QUuid account = existingAccount();
    runTask(manager->signInWithGoogle());
    const QString used = approve(account);
    runTask(manager->handleOAuthCallback(used));
    runTask(manager->signOut());

    for (const QString &code : { QStringLiteral("code-unknown"), used }) {
        const AuthUser guest = startGuest();
        runTask(manager->signInWithGoogle());
        const qsizetype reportsBefore = crashes.events().size();
        runTask(manager->handleOAuthCallback(code));
        ASSERT_TRUE(manager->errorMessage()) << code.toStdString();
        EXPECT_TRUE(manager->errorMessage()->startsWith(QStringLiteral("Sign in failed: ")));
        EXPECT_EQ(manager->currentUser()->id, guest.id);
        EXPECT_EQ(defaults.stringValue(SignInRecords::pendingLoginMethodKey), QStringLiteral("google"));
        ASSERT_EQ(crashes.events().size(), reportsBefore + 1);
        const auto tags = crashes.events().last().scope.tags;
        EXPECT_EQ(tags.at(QStringLiteral("auth_stage")), QStringLiteral("callback_exchange"));
        EXPECT_EQ(tags.at(QStringLiteral("auth_provider")), QStringLiteral("oauth"));
        runTask(manager->signOut());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("OAuth callback error")));
}

struct CallbackCase {
    const char *name;
    const char *url;
    std::optional<QString> code; // none: not an error
    std::optional<QString> description;
};

class CallbackErrorTest : public ::testing::TestWithParam<CallbackCase> { };

TEST_P(CallbackErrorTest, ReadsTheQueryAndTheFragmentByExactName)
{
    const CallbackCase &c = GetParam();
    const auto error = AuthenticationManager::oauthCallbackError(QUrl(QString::fromUtf8(c.url)));
    ASSERT_EQ(error.has_value(), c.code.has_value());
    if (!error)
        return;
    EXPECT_EQ(error->code, c.code);
    EXPECT_EQ(error->description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Urls, CallbackErrorTest,
    ::testing::Values(
        CallbackCase { "Query", "pelko://auth/callback?error=access_denied&error_description=User%20said%20no",
            QStringLiteral("access_denied"), QStringLiteral("User said no") },
        CallbackCase { "FragmentOnly", "pelko://auth/callback#error=server_error&error_description=Try+later",
            QStringLiteral("server_error"), QStringLiteral("Try+later") },
        CallbackCase { "ErrorCodeWins", "pelko://auth/callback?error=a&error_code=otp_expired",
            QStringLiteral("otp_expired"), std::nullopt },
        CallbackCase {
            "DescriptionAloneIsNoError", "pelko://auth/callback?error_description=x", std::nullopt, std::nullopt },
        CallbackCase { "NameCaseMatters", "pelko://auth/callback?Error=x&ERROR_CODE=y", std::nullopt, std::nullopt },
        CallbackCase {
            "ItemWithoutValueIsNoError", "pelko://auth/callback?error&code=abc", std::nullopt, std::nullopt },
        CallbackCase { "EmptyValueCounts", "pelko://auth/callback?error=", QString(), std::nullopt },
        CallbackCase { "FirstItemWins", "pelko://auth/callback?error=first#error=second&error_description=d",
            QStringLiteral("first"), QStringLiteral("d") },
        CallbackCase { "CodeOnly", "pelko://auth/callback?code=abc", std::nullopt, std::nullopt }),
    CaseName());

TEST_F(BrowserSignInTest, ACallbackErrorIsShownCleanedAndCappedAndDropsThePendingMethod)
{
    launch();
    defaults.set(SignInRecords::pendingLoginMethodKey, QStringLiteral("google"));
    const QString longText = QString(250, QLatin1Char('x'));
    const QUrl url(QStringLiteral("pelko://auth/callback?error=bad&error_description=Line%0Abreak%1B%5B31m")
        + QStringLiteral("&x=1#error=ignored"));
    EXPECT_TRUE(runTask(manager->handleOAuthCallbackError(url)));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Sign in failed: Linebreak[31m"));
    EXPECT_FALSE(defaults.contains(SignInRecords::pendingLoginMethodKey));

    defaults.set(SignInRecords::pendingLoginMethodKey, QStringLiteral("google"));
    EXPECT_TRUE(runTask(
        manager->handleOAuthCallbackError(QUrl(QStringLiteral("pelko://auth/callback?error_code=") + longText))));
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("Sign in failed: ") + QString(200, QLatin1Char('x')) + QStringLiteral("…"));
    bool logged = false;
    for (const auto &line : log.lines())
        if (line.text.contains(QStringLiteral("OAuth callback returned an error"))) {
            logged = true;
            EXPECT_FALSE(line.text.contains(longText));
        }
    EXPECT_TRUE(logged);
    EXPECT_TRUE(log.contains(QStringLiteral("nil")));

    manager->setErrorMessage(std::nullopt);
    EXPECT_FALSE(runTask(manager->handleOAuthCallbackError(QUrl(QStringLiteral("pelko://auth/callback?code=abc")))));
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
}

// Any local program can send the program a callback: one with an error and no sign-in under
// way changes nothing the user sees.
TEST_F(BrowserSignInTest, ACallbackErrorWithoutASignInIsLoggedAndIgnored)
{
    launch();
    manager->setErrorMessage(std::nullopt);
    EXPECT_TRUE(
        runTask(manager->handleOAuthCallbackError(QUrl(QStringLiteral("pelko://auth/callback?error=access_denied")))));
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Ignored an OAuth error callback with no sign-in pending")));
    EXPECT_FALSE(log.contains(QStringLiteral("OAuth callback returned an error")));

    // A browser sign-in started here: the verifier waits for its code, so the error is shown.
    runTask(manager->signInWithGoogle());
    defaults.remove(SignInRecords::pendingLoginMethodKey);
    EXPECT_TRUE(
        runTask(manager->handleOAuthCallbackError(QUrl(QStringLiteral("pelko://auth/callback?error=access_denied")))));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Sign in failed: access_denied"));
}

// The logged sign-in address holds the challenge only; tokens and the verifier stay with the
// client and the Keychain.
TEST_F(BrowserSignInTest, SecretsReachNoLogEventOrSetting)
{
    launch();
    const QUuid account = existingAccount();
    runTask(manager->signInWithGoogle());
    const QString verifier = QString::fromUtf8(keychain.item(service, manager->supabase().codeVerifierKey()));
    ASSERT_FALSE(verifier.isEmpty());
    runTask(manager->handleOAuthCallback(approve(account)));
    ASSERT_TRUE(manager->session());
    const QStringList secrets { verifier, manager->session()->accessToken, manager->session()->refreshToken };

    QStringList seen;
    for (const auto &line : log.lines())
        seen << line.text;
    for (const auto &e : analytics.events())
        seen << QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(e.properties.value_or(QVariantMap()))).toJson());
    for (const QString &key : defaults.keys())
        seen << key + defaults.object(key).toString();
    for (const auto &report : crashes.events())
        seen << report.error.localizedDescription;
    for (const QString &text : seen)
        for (const QString &secret : secrets)
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    EXPECT_TRUE(log.contains(QUrlQuery(opener.opened().first()).queryItemValue(QStringLiteral("code_challenge"))));
}

namespace {

// An e-mail link the service sends back when it cannot confirm the address.
const QUrl expiredLink(QStringLiteral("pelko://auth/callback?error=access_denied&error_code=otp_expired"
                                      "&error_description=Email%20link%20is%20invalid%20or%20has%20expired"));
const QString expiredLinkMessage = QStringLiteral("Sign in failed: Email link is invalid or has expired");

enum class SessionPath { SignUpWithASession, PasswordSignIn, CodeExchange, SignOut, SignUpAwaitingConfirmation };

struct VerifierCase {
    const char *name;
    SessionPath path;
    bool verifierKept; // an e-mail confirmation is still on its way
};

void PrintTo(const VerifierCase &c, std::ostream *os)
{
    *os << c.name;
}

class CodeVerifierTest : public BrowserSignInTest, public ::testing::WithParamInterface<VerifierCase> {
protected:
    void signUp()
    {
        ASSERT_TRUE(runTask(manager->signUpWithEmail(
            QStringLiteral("new@example.com"), QStringLiteral("pw-123456"), QStringLiteral("Ada Lovelace"))));
    }
    void follow(SessionPath path)
    {
        switch (path) {
        case SessionPath::SignUpWithASession:
            signUp();
            ASSERT_TRUE(manager->session());
            break;
        case SessionPath::PasswordSignIn:
            // A browser sign-in left in the browser, then the password instead.
            runTask(manager->signInWithGoogle());
            fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw-123456"), recordedPlatform());
            runTask(manager->signInWithEmail(QStringLiteral("ada@example.com"), QStringLiteral("pw-123456")));
            ASSERT_TRUE(manager->session());
            break;
        case SessionPath::CodeExchange:
            runTask(manager->signInWithGoogle());
            runTask(manager->handleOAuthCallback(approve(existingAccount())));
            ASSERT_TRUE(manager->session());
            break;
        case SessionPath::SignOut:
            // A guest's sign-up awaits its confirmation when the guest signs out.
            startGuest();
            fake.setRequiresEmailConfirmation(true);
            signUp();
            ASSERT_TRUE(manager->supabase().hasPendingCodeFlow());
            runTask(manager->signOut());
            ASSERT_FALSE(manager->session());
            break;
        case SessionPath::SignUpAwaitingConfirmation:
            fake.setRequiresEmailConfirmation(true);
            signUp();
            ASSERT_FALSE(manager->session());
            break;
        }
    }
};

} // namespace

// Every way a session arrives, and the sign-out, ends the code flow a sign-in had started: a
// callback another program sends afterwards shows nothing and sends no verifier of ours. Only
// an e-mail confirmation still on its way keeps the verifier for its link.
TEST_P(CodeVerifierTest, ASessionOrASignOutEndsThePendingCodeFlow)
{
    const VerifierCase &c = GetParam();
    launch();
    ASSERT_NO_FATAL_FAILURE(follow(c.path));
    const QString verifierKey = manager->supabase().codeVerifierKey();
    EXPECT_EQ(manager->supabase().hasPendingCodeFlow(), c.verifierKept);
    EXPECT_EQ(keychain.contains(service, verifierKey), c.verifierKept);

    manager->setErrorMessage(std::nullopt);
    EXPECT_TRUE(runTask(manager->handleOAuthCallbackError(expiredLink)));
    EXPECT_EQ(manager->errorMessage(), c.verifierKept ? std::optional(expiredLinkMessage) : std::nullopt);
    if (c.verifierKept)
        return;
    fake.clearRequests();
    runTask(manager->handleOAuthCallback(QStringLiteral("code-from-elsewhere")));
    EXPECT_TRUE(fake.requests(QStringLiteral("token")).isEmpty());

    // The next launch finds no verifier either.
    launch();
    EXPECT_FALSE(manager->supabase().hasPendingCodeFlow());
}

INSTANTIATE_TEST_SUITE_P(Paths, CodeVerifierTest,
    ::testing::Values(VerifierCase { "signUpWithASession", SessionPath::SignUpWithASession, false },
        VerifierCase { "passwordSignIn", SessionPath::PasswordSignIn, false },
        VerifierCase { "codeExchange", SessionPath::CodeExchange, false },
        VerifierCase { "signOut", SessionPath::SignOut, false },
        VerifierCase { "signUpAwaitingConfirmation", SessionPath::SignUpAwaitingConfirmation, true }),
    [](const auto &info) { return std::string(info.param.name); });

// Started by the e-mail link while the keyring is still being read: the error is decided once
// the stored verifier is known, and shown.
TEST_F(BrowserSignInTest, AColdStartByAnErrorLinkWaitsForTheStoredVerifier)
{
    launch();
    fake.setRequiresEmailConfirmation(true);
    ASSERT_TRUE(runTask(manager->signUpWithEmail(
        QStringLiteral("new@example.com"), QStringLiteral("pw-123456"), QStringLiteral("Ada Lovelace"))));
    ASSERT_TRUE(keychain.contains(service, manager->supabase().codeVerifierKey()));

    keychain.holdReads();
    start();
    QCoro::Task<bool> handled = manager->handleOAuthCallbackError(expiredLink);
    ASSERT_TRUE(waitUntil([&] { return keychain.heldReadCount() > 0; }));
    keychain.releaseReads();
    EXPECT_TRUE(runTask(std::move(handled)));
    EXPECT_EQ(manager->errorMessage(), expiredLinkMessage);
    EXPECT_FALSE(log.contains(QStringLiteral("Ignored an OAuth error callback with no sign-in pending")));
}
