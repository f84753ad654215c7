#include "OnboardingFixture.h"

namespace lirwen::test {

// The e-mail forms of a sign-in screen, entered through a real account check.
class EmailFormTest : public OnboardingFixture {
protected:
    EmailAuthFormController &enter(const QString &address = QStringLiteral("ada@example.com"))
    {
        screen = std::make_unique<AuthenticationViewModel>(rig.context(), false, [] {});
        screen->openEmailEntry();
        screen->setEmail(address);
        screen->submitEmail();
        EXPECT_TRUE(waitUntil([&] { return screen->emailForm() != nullptr; }));
        screen->emailForm()->appeared();
        return *screen->emailForm();
    }
    void settle()
    {
        EXPECT_TRUE(waitUntil([&] { return !rig.auth->isAuthActionInProgress(); }));
    }

    std::unique_ptr<AuthenticationViewModel> screen;
};

struct PasswordCase {
    const char *password;
    bool enabled;
};

class PasswordLengthTest : public EmailFormTest, public ::testing::WithParamInterface<PasswordCase> { };

TEST_P(PasswordLengthTest, SignInNeedsSixCharactersAsTheyAreSeen)
{
    const PasswordCase c = GetParam();
    fake.addUser(QStringLiteral("ada@example.com"), QString::fromUtf8(c.password), recordedPlatform());
    EmailAuthFormController &form = enter();
    form.setPassword(QString::fromUtf8(c.password));
    EXPECT_EQ(form.signInEnabled(), c.enabled);
    fake.clearRequests();
    form.returnInPassword();
    settle();
    EXPECT_EQ(fake.requests(QStringLiteral("token")).size(), c.enabled ? 1 : 0);
    EXPECT_EQ(rig.auth->isSignedIn(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PasswordLengthTest,
    ::testing::Values(PasswordCase { "12345", false }, PasswordCase { "123456", true },
        // Six composed emoji are six characters, however many code units they take.
        PasswordCase { "👩‍👩‍👧‍👦👍🏽🇩🇪👩‍🚀🏳️‍🌈❤️", true },
        PasswordCase { "👩‍👩‍👧‍👦👍🏽🇩🇪👩‍🚀🏳️‍🌈", false }));

TEST_F(EmailFormTest, FocusOnEntryFollowsTheForm)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"));
    EXPECT_EQ(enter().focusedField(), int(AuthFormField::Password));
    EXPECT_EQ(enter(QStringLiteral("new@example.com")).focusedField(), int(AuthFormField::FullName));
    const QUuid id = fake.addUser(QStringLiteral("late@example.com"), QStringLiteral("secret-1"));
    fake.setConfirmed(id, false);
    EmailAuthFormController &form = enter(QStringLiteral("late@example.com"));
    EXPECT_EQ(form.stepName(), QStringLiteral("notVerified"));
    EXPECT_EQ(form.focusedField(), EmailAuthFormController::noField);
}

TEST_F(EmailFormTest, ForgotPasswordShowsTheResetFormWithTheAddressAndTheCaret)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"));
    EmailAuthFormController &form = enter();
    form.forgotPassword();
    EXPECT_EQ(form.stepName(), QStringLiteral("resetPassword"));
    EXPECT_EQ(form.focusedField(), int(AuthFormField::Email));
    EXPECT_EQ(form.email(), QStringLiteral("ada@example.com"));
    form.setEmail(QStringLiteral("not-an-address"));
    EXPECT_FALSE(form.resetEnabled());
    form.returnInResetEmail();
    settle();
    EXPECT_TRUE(fake.requests(QStringLiteral("recover")).isEmpty());
    form.setEmail(QStringLiteral("ada@example.com"));
    form.returnInResetEmail();
    ASSERT_TRUE(waitUntil([&] { return form.stepName() == QLatin1String("resetSent"); }));
    EXPECT_EQ(form.focusedField(), EmailAuthFormController::noField);
}

TEST_F(EmailFormTest, ABlankNameKeepsCreateAccountShutAndReturnInTheNameMovesOn)
{
    EmailAuthFormController &form = enter(QStringLiteral("new@example.com"));
    ASSERT_EQ(form.stepName(), QStringLiteral("signUp"));
    form.setFullName(QStringLiteral("   \t "));
    form.setPassword(QStringLiteral("secret-1"));
    EXPECT_FALSE(form.createAccountEnabled());
    form.returnInPassword();
    form.returnInFullName();
    EXPECT_EQ(form.focusedField(), int(AuthFormField::Password));
    settle();
    EXPECT_TRUE(fake.requests(QStringLiteral("signup")).isEmpty());
    form.setFullName(QStringLiteral("Ada Lovelace"));
    EXPECT_TRUE(form.createAccountEnabled());
}

struct SignUpCase {
    const char *name;
    bool guestFirst;
    bool confirmationRequired;
    const char *stepAfter;
};

class SignUpRuleTest : public EmailFormTest, public ::testing::WithParamInterface<SignUpCase> { };

TEST_P(SignUpRuleTest, ConfirmationNoticeUnlessSignedInWithAnAccount)
{
    const SignUpCase c = GetParam();
    fake.setRequiresEmailConfirmation(c.confirmationRequired);
    if (c.guestFirst) {
        runTask(rig.auth->continueWithoutAccount());
        ASSERT_TRUE(rig.auth->currentUser() && rig.auth->currentUser()->isAnonymous);
    }
    EmailAuthFormController &form = enter(QStringLiteral("new@example.com"));
    form.setFullName(QStringLiteral("Ada Lovelace"));
    form.setPassword(QStringLiteral("secret-1"));
    form.returnInPassword();
    settle();
    ASSERT_TRUE(waitUntil([&] { return fake.userByEmail(QStringLiteral("new@example.com")).has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.stepName(), QString::fromLatin1(c.stepAfter)) << rig.auth->errorMessageText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SignUpRuleTest,
    ::testing::Values(SignUpCase { "confirmationRequired", false, true, "confirmationSent" },
        SignUpCase { "signedInAtOnce", false, false, "signUp" },
        SignUpCase { "guestWithConfirmation", true, true, "confirmationSent" }),
    [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    const char *endpoint;
    EmailAuthStep step;
    const char *error;
};

class FormFailureTest : public EmailFormTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FormFailureTest, KeepsTheStepAndShowsTheManagersWords)
{
    const FailureCase c = GetParam();
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"), recordedPlatform());
    EmailAuthFormController &form = enter();
    screen->emailModel().setStep(c.step);
    form.setPassword(QStringLiteral("wrong-password"));
    form.setFullName(QStringLiteral("Ada"));
    fake.failNext(QString::fromLatin1(c.endpoint), 500, { { "msg", "down" } }, 3);
    switch (c.step) {
    case EmailAuthStep::SignIn:
        form.signIn();
        break;
    case EmailAuthStep::ResetPassword:
        form.sendResetLink();
        break;
    case EmailAuthStep::NotVerified:
        form.resendConfirmation();
        break;
    default:
        form.createAccount();
        break;
    }
    settle();
    EXPECT_EQ(screen->emailModel().step(), c.step);
    EXPECT_TRUE(rig.auth->errorMessageText().startsWith(QString::fromLatin1(c.error)))
        << rig.auth->errorMessageText().toStdString();
    EXPECT_EQ(form.password(), QStringLiteral("wrong-password"));
    // A failed sign-in puts the caret back in the password for the next try.
    EXPECT_EQ(form.focusedField(),
        c.step == EmailAuthStep::SignIn ? int(AuthFormField::Password) : EmailAuthFormController::noField);
}

INSTANTIATE_TEST_SUITE_P(Failures, FormFailureTest,
    ::testing::Values(FailureCase { "signIn", "token", EmailAuthStep::SignIn, "Incorrect password. Please try again." },
        FailureCase { "reset", "recover", EmailAuthStep::ResetPassword, "Failed to send reset email: " },
        FailureCase { "resend", "resend", EmailAuthStep::NotVerified, "Failed to send confirmation email: " },
        FailureCase { "signUp", "signup", EmailAuthStep::SignUp, "Sign up failed: " }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace lirwen::test
