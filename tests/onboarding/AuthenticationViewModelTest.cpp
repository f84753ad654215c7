#include "OnboardingFixture.h"

#include <QSignalSpy>

namespace lirwen::test {

class SignInScreenTest : public OnboardingFixture {
protected:
    std::unique_ptr<AuthenticationViewModel> makeScreen(bool isSheet = false)
    {
        return std::make_unique<AuthenticationViewModel>(rig.context(), isSheet, [this] { ++guestContinues; });
    }
    // The address submitted with Return, waited for until the check has answered.
    void submit(AuthenticationViewModel &screen, const QString &address)
    {
        screen.openEmailEntry();
        screen.setEmail(address);
        screen.returnInEmail();
        EXPECT_TRUE(waitUntil([&] { return !rig.auth->isEmailAuthLoading(); }));
    }

    int guestContinues = 0;
};

struct TitleCase {
    bool isSheet;
    std::optional<EmailAuthStep> emailStep; // none: the initial step
    const char *title;
    const char *subtitle;
};

class SignInTitleTest : public SignInScreenTest, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(SignInTitleTest, TitleAndSubtitle)
{
    const TitleCase c = GetParam();
    auto screen = makeScreen(c.isSheet);
    screen->setEmail(QStringLiteral("ada@example.com"));
    if (c.emailStep) {
        screen->emailModel().setStep(*c.emailStep);
        screen->applyEmailOutcome({ EmailContinueOutcome::Kind::Form, {} });
    }
    EXPECT_EQ(screen->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(screen->subtitle(), QString::fromUtf8(c.subtitle));
}

INSTANTIATE_TEST_SUITE_P(Steps, SignInTitleTest,
    ::testing::Values(TitleCase { false, std::nullopt, "Let's get you started", "Voice dictation that works" },
        TitleCase { true, std::nullopt, "Create your account", "Already have one? Sign in below." },
        TitleCase { false, EmailAuthStep::NotVerified, "Verify your email",
            "Please check your inbox for a confirmation link." },
        TitleCase { false, EmailAuthStep::SignIn, "Welcome back", "Enter your password to log in." },
        TitleCase { true, EmailAuthStep::SignUp, "Welcome!", "Create your account to get started" },
        TitleCase { false, EmailAuthStep::ConfirmationSent, "Check your email",
            "We sent a confirmation link to ada@example.com" },
        TitleCase { false, EmailAuthStep::ResetPassword, "Reset your password", "We'll send you a link to reset it." },
        TitleCase { false, EmailAuthStep::ResetSent, "Check your email", "We sent a reset link to ada@example.com" }));

struct ProviderCase {
    const char *provider;
    const char *subtitle;
};

class WelcomeBackTest : public SignInScreenTest, public ::testing::WithParamInterface<ProviderCase> { };

TEST_P(WelcomeBackTest, NamesTheProviderCapitalised)
{
    const ProviderCase c = GetParam();
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"), {}, QString::fromLatin1(c.provider));
    auto screen = makeScreen();
    submit(*screen, QStringLiteral(" Ada@Example.COM "));
    EXPECT_EQ(screen->step(), AuthenticationViewModel::AuthStep::WelcomeBackProvider);
    EXPECT_EQ(screen->detectedProvider(), QString::fromLatin1(c.provider));
    EXPECT_EQ(screen->title(), QStringLiteral("Welcome back!"));
    EXPECT_EQ(screen->subtitle(), QString::fromLatin1(c.subtitle));
    EXPECT_EQ(screen->email(), QStringLiteral("ada@example.com"));
}

INSTANTIATE_TEST_SUITE_P(Providers, WelcomeBackTest,
    ::testing::Values(ProviderCase { "google", "You last logged in with Google" },
        ProviderCase { "apple", "You last logged in with Apple" },
        ProviderCase { "github", "You last logged in with Github" },
        ProviderCase { "oKTA sso", "You last logged in with Okta Sso" }));

struct BadgeCase {
    QVariant stored; // invalid: absent
    const char *badge;
};

class LastUsedBadgeTest : public SignInScreenTest, public ::testing::WithParamInterface<BadgeCase> { };

TEST_P(LastUsedBadgeTest, OnlyTheExactMethodNames)
{
    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, GetParam().stored);
    EXPECT_EQ(makeScreen()->lastLoginMethod(), QString::fromLatin1(GetParam().badge));
}

INSTANTIATE_TEST_SUITE_P(Values, LastUsedBadgeTest,
    ::testing::Values(BadgeCase { QStringLiteral("google"), "google" }, BadgeCase { QStringLiteral("apple"), "apple" },
        BadgeCase { QStringLiteral("email"), "email" }, BadgeCase { QStringLiteral("Google"), "" },
        BadgeCase { QString(), "" }, BadgeCase { QVariant(qint64(3)), "" }, BadgeCase { QVariant(), "" }));

struct RestoreCase {
    QVariant method;
    QVariant savedEmail;
    bool restored;
};

class RestoreEmailTest : public SignInScreenTest, public ::testing::WithParamInterface<RestoreCase> { };

TEST_P(RestoreEmailTest, OnlyForTheEmailMethodWithASavedAddress)
{
    const RestoreCase c = GetParam();
    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, c.method);
    rig.defaults.set(AuthenticationViewModel::lastLoginEmailKey, c.savedEmail);
    auto screen = makeScreen();
    screen->restoreLastEmail();
    EXPECT_EQ(screen->isEmailEntryExpanded(), c.restored);
    EXPECT_EQ(screen->email(), c.restored ? QStringLiteral("ada@example.com") : QString());
    EXPECT_EQ(screen->focusedField(), -1); // the caret is not moved
    EXPECT_EQ(screen->emailButtonEnabled(), c.restored);
}

INSTANTIATE_TEST_SUITE_P(Values, RestoreEmailTest,
    ::testing::Values(RestoreCase { QStringLiteral("email"), QStringLiteral(" Ada@Example.com"), true },
        RestoreCase { QStringLiteral("google"), QStringLiteral("ada@example.com"), false },
        RestoreCase { QStringLiteral("email"), QString(), false },
        RestoreCase { QStringLiteral("email"), QVariant(qint64(5)), false },
        RestoreCase { QStringLiteral("Email"), QStringLiteral("ada@example.com"), false }));

TEST_F(SignInScreenTest, RestoreOnlyOnTheInitialStepWithAnEmptyAddress)
{
    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, QStringLiteral("email"));
    rig.defaults.set(AuthenticationViewModel::lastLoginEmailKey, QStringLiteral("ada@example.com"));
    auto screen = makeScreen();
    screen->setEmail(QStringLiteral("bob@example.com"));
    screen->restoreLastEmail();
    EXPECT_EQ(screen->email(), QStringLiteral("bob@example.com"));
}

struct CheckCase {
    const char *name;
    std::optional<QString> provider; // none: no account
    bool confirmed;
    int failStatus; // 0: the backend answers; -1: it drops the connection
    const char *screenStep;
    std::optional<EmailAuthStep> formStep;
    const char *error;
};

class EmailCheckTest : public SignInScreenTest, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(EmailCheckTest, Outcome)
{
    const CheckCase c = GetParam();
    if (c.provider) {
        const QUuid id = fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"), {}, *c.provider);
        fake.setConfirmed(id, c.confirmed);
    }
    if (c.failStatus > 0)
        fake.failNext(QStringLiteral("check-user"), c.failStatus, { { "error", "down" } }, 3);
    if (c.failStatus < 0)
        fake.setDropping(QStringLiteral("check-user"), true);
    auto screen = makeScreen();
    submit(*screen, QStringLiteral("ada@example.com"));
    EXPECT_EQ(screen->stepName(), QString::fromLatin1(c.screenStep));
    if (c.formStep) {
        EXPECT_EQ(screen->emailModel().step(), *c.formStep);
    }
    EXPECT_EQ(rig.auth->errorMessageText(), QString::fromLatin1(c.error));
    EXPECT_EQ(screen->emailForm() != nullptr, c.formStep.has_value());
    // A failed check leaves the entry open with the address in it.
    EXPECT_TRUE(screen->isEmailEntryExpanded());
    EXPECT_EQ(screen->email(), QStringLiteral("ada@example.com"));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EmailCheckTest,
    ::testing::Values(
        CheckCase { "verifiedAccount", QStringLiteral("email"), true, 0, "email", EmailAuthStep::SignIn, "" },
        CheckCase { "unconfirmedAccount", QStringLiteral("email"), false, 0, "email", EmailAuthStep::NotVerified, "" },
        CheckCase { "noAccount", std::nullopt, true, 0, "email", EmailAuthStep::SignUp, "" },
        CheckCase { "googleAccount", QStringLiteral("google"), true, 0, "welcomeBackProvider", std::nullopt, "" },
        CheckCase { "backendRefuses", std::nullopt, true, 500, "initial", std::nullopt,
            "Unable to verify email. Please try again." },
        CheckCase { "backendDrops", std::nullopt, true, -1, "initial", std::nullopt,
            "Unable to verify email. Please try again." }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignInScreenTest, AnInvalidAddressIsNotSubmittedOnReturnAndExplainsTheButton)
{
    auto screen = makeScreen();
    screen->openEmailEntry();
    EXPECT_EQ(screen->focusedField(), 0);
    screen->setEmail(QStringLiteral("ada@example"));
    EXPECT_FALSE(screen->emailButtonEnabled());
    EXPECT_EQ(screen->emailButtonTooltip(), QStringLiteral("Enter a valid email address to continue"));
    screen->returnInEmail();
    EXPECT_TRUE(fake.requests(QStringLiteral("check-user")).isEmpty());
    // Markup in an address is only text: it passes the check's rule.
    screen->setEmail(QStringLiteral("<b>x</b>@example.com"));
    EXPECT_TRUE(screen->emailButtonEnabled());
    EXPECT_EQ(screen->emailButtonTooltip(), QString());
}

TEST_F(SignInScreenTest, WhileACheckRunsEveryOptionIsLockedAndTheButtonSaysChecking)
{
    fake.stallNext(QStringLiteral("check-user"));
    auto screen = makeScreen();
    screen->openEmailEntry();
    screen->setEmail(QStringLiteral("ada@example.com"));
    screen->submitEmail();
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    EXPECT_EQ(screen->focusedField(), -1);
    EXPECT_EQ(screen->emailButtonTitle(), QStringLiteral("Checking..."));
    EXPECT_FALSE(screen->emailButtonEnabled());
    EXPECT_EQ(screen->emailButtonTooltip(), QString()); // locked by the action, not the address
    EXPECT_TRUE(screen->activity()->inProgress());
    fake.releaseStalled();
    ASSERT_TRUE(waitUntil([&] { return screen->step() == AuthenticationViewModel::AuthStep::Email; }));
    EXPECT_FALSE(screen->activity()->inProgress());
    EXPECT_EQ(screen->emailButtonTitle(), QStringLiteral("Continue with Email"));
}

TEST_F(SignInScreenTest, ReturnToInitialKeepsTheAddressAndClearsTheRest)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"));
    auto screen = makeScreen();
    submit(*screen, QStringLiteral("ada@example.com"));
    ASSERT_EQ(screen->stepName(), QStringLiteral("email"));
    screen->emailModel().setPassword(QStringLiteral("wrong"));
    screen->emailModel().setFullName(QStringLiteral("Ada"));
    screen->emailModel().setStep(EmailAuthStep::ResetPassword);
    rig.auth->setErrorMessage(QStringLiteral("Incorrect password. Please try again."));
    screen->emailForm()->backToInitial();
    EXPECT_EQ(screen->step(), AuthenticationViewModel::AuthStep::Initial);
    EXPECT_EQ(screen->email(), QStringLiteral("ada@example.com"));
    EXPECT_TRUE(screen->isEmailEntryExpanded());
    EXPECT_EQ(screen->emailModel().password(), QString());
    EXPECT_EQ(screen->emailModel().fullName(), QString());
    EXPECT_EQ(screen->emailModel().step(), EmailAuthStep::SignIn);
    EXPECT_EQ(screen->detectedProvider(), QString());
    EXPECT_FALSE(rig.auth->errorMessage());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen->emailForm(), nullptr);
}

TEST_F(SignInScreenTest, AGuestStartContinuesOnlyWithASession)
{
    auto screen = makeScreen();
    fake.failNext(QStringLiteral("signup"), 500, { { "msg", "down" } });
    screen->continueWithoutAccount();
    ASSERT_TRUE(waitUntil([&] { return !rig.auth->isStartingGuestSession() && rig.auth->errorMessage(); }));
    EXPECT_EQ(guestContinues, 0);
    EXPECT_EQ(rig.auth->errorMessageText(),
        QStringLiteral("Couldn't continue without an account. Check your connection and try again."));
    screen->continueWithoutAccount();
    ASSERT_TRUE(waitUntil([&] { return guestContinues == 1; }));
    EXPECT_TRUE(rig.auth->session());
    EXPECT_EQ(screen->step(), AuthenticationViewModel::AuthStep::Initial);
}

TEST_F(SignInScreenTest, LegalLinksOnlyForWebAddresses)
{
    using L = AuthenticationViewModel;
    EXPECT_TRUE(L::legalLink(QUrl(QStringLiteral("https://pelko.app/terms"))));
    EXPECT_TRUE(L::legalLink(QUrl(QStringLiteral("HTTP://pelko.app/terms"))));
    EXPECT_FALSE(L::legalLink(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(L::legalLink(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_FALSE(L::legalLink(QUrl(QStringLiteral("https://"))));
    EXPECT_FALSE(L::legalLink(std::nullopt));
    auto screen = makeScreen();
    ASSERT_TRUE(screen->hasLegalLinks());
    screen->openTermsOfService();
    screen->openPrivacyPolicy();
    EXPECT_EQ(rig.opener.opened(),
        (QList<QUrl> {
            QUrl(QStringLiteral("https://pelko.app/terms")), QUrl(QStringLiteral("https://pelko.app/privacy")) }));
}

TEST_F(SignInScreenTest, NoBrowserShowsTheFailureAndLeavesTheScreenUsable)
{
    rig.opener.accepts = false;
    auto screen = makeScreen();
    screen->signInWithGoogle();
    ASSERT_TRUE(waitUntil([&] { return !rig.auth->isGoogleAuthLoading() && rig.auth->errorMessage(); }));
    EXPECT_EQ(rig.auth->errorMessageText(),
        QStringLiteral("Failed to start Google sign in: No web browser could open the sign-in page."));
    EXPECT_FALSE(screen->activity()->inProgress());
    EXPECT_EQ(screen->step(), AuthenticationViewModel::AuthStep::Initial);
    screen->openEmailEntry();
    screen->setEmail(QStringLiteral("ada@example.com"));
    EXPECT_TRUE(screen->emailButtonEnabled());
}

TEST_F(SignInScreenTest, ABuildWithoutTheServiceSaysSoAndOffersNoWayIn)
{
    EXPECT_EQ(makeScreen()->serviceNotice(), QString());
    EXPECT_TRUE(makeScreen()->canSignIn());

    SignInRig unconfigured(clock, nullptr, nullptr, false);
    AuthenticationViewModel screen(unconfigured.context(), false, [this] { ++guestContinues; });
    const QString notice = QStringLiteral("This build has no sign-in service: PELKO_AUTH_URL and "
                                          "PELKO_AUTH_PUBLISHABLE_KEY are not set (build settings, or environment "
                                          "variables of the same names; see the README).");
    EXPECT_EQ(screen.serviceNotice(), notice);
    EXPECT_FALSE(screen.canSignIn());

    // Nothing starts: no browser, no guest account, no check of the address.
    screen.signInWithGoogle();
    screen.signInWithApple();
    screen.continueWithoutAccount();
    screen.openEmailEntry();
    screen.setEmail(QStringLiteral("ada@example.com"));
    EXPECT_FALSE(screen.emailButtonEnabled());
    EXPECT_EQ(screen.emailButtonTooltip(), notice);
    screen.submitEmail();
    EXPECT_FALSE(screen.activity()->inProgress());
    EXPECT_TRUE(unconfigured.opener.opened().isEmpty());
    EXPECT_FALSE(unconfigured.auth->errorMessage());
    EXPECT_EQ(guestContinues, 0);
}

} // namespace lirwen::test
