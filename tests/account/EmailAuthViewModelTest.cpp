#include "account/EmailAuthViewModel.h"

#include "SignInFixture.h"

#include <QSignalSpy>

using namespace lirwen;
using namespace lirwen::test;
using Kind = EmailContinueOutcome::Kind;

TEST(EmailAuthViewModelTest, TheAddressIsHeldTrimmedOfBlanksAndLowerCasedAfterEveryStore)
{
    EmailAuthViewModel model(QStringLiteral("\t Ada@Example.COM "));
    EXPECT_EQ(model.email(), QStringLiteral("ada@example.com"));
    QSignalSpy changed(&model, &EmailAuthViewModel::emailChanged);
    model.setEmail(QStringLiteral(" ADA@example.com"));
    EXPECT_EQ(changed.size(), 0) << "the same address after normalisation";
    model.setEmail(QStringLiteral(" B@x.io\n"));
    EXPECT_EQ(model.email(), QStringLiteral("b@x.io\n")) << "a line break stays";
    EXPECT_EQ(changed.size(), 1);
}

TEST(EmailAuthViewModelTest, SubtitlesFollowTheStepAndTheNormalisedAddress)
{
    EmailAuthViewModel model;
    EXPECT_EQ(model.step(), EmailAuthStep::SignIn);
    EXPECT_EQ(model.subtitle(), QStringLiteral("Enter your password to log in."));
    QSignalSpy subtitle(&model, &EmailAuthViewModel::subtitleChanged);
    model.setStep(EmailAuthStep::ConfirmationSent);
    model.setEmail(QStringLiteral(" New@Example.com"));
    EXPECT_EQ(model.subtitle(), QStringLiteral("We sent a confirmation link to new@example.com"));
    EXPECT_EQ(subtitle.size(), 2);
    const std::pair<EmailAuthStep, QString> steps[] = {
        { EmailAuthStep::NotVerified, QStringLiteral("Please check your inbox for a confirmation link.") },
        { EmailAuthStep::SignUp, QStringLiteral("Create your account to get started") },
        { EmailAuthStep::ResetPassword, QStringLiteral("We'll send you a link to reset it.") },
        { EmailAuthStep::ResetSent, QStringLiteral("We sent a reset link to new@example.com") },
    };
    for (const auto &[step, text] : steps) {
        model.setStep(step);
        EXPECT_EQ(model.subtitle(), text);
    }
    QSignalSpy step(&model, &EmailAuthViewModel::stepChanged);
    model.setStep(EmailAuthStep::ResetSent);
    EXPECT_EQ(step.size(), 0);
}

TEST(EmailAuthViewModelTest, CanCreateAccountNeedsANameAndSixCharacters)
{
    EmailAuthViewModel model;
    QSignalSpy changed(&model, &EmailAuthViewModel::canCreateAccountChanged);
    model.setFullName(QStringLiteral(" \t "));
    model.setPassword(QStringLiteral("123456"));
    EXPECT_FALSE(model.canCreateAccount()) << "a name of blanks only";
    model.setFullName(QStringLiteral("Ada"));
    EXPECT_TRUE(model.canCreateAccount());
    model.setPassword(QStringLiteral("👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻"));
    EXPECT_FALSE(model.canCreateAccount()) << "five characters, however many code units";
    model.setPassword(QStringLiteral("👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻"));
    EXPECT_TRUE(model.canCreateAccount());
    EXPECT_EQ(changed.size(), 3);
}

namespace {

struct ContinueCase {
    const char *name;
    QJsonObject answer; // of "/auth/check-user"; empty: the backend fails
    EmailContinueOutcome outcome;
    EmailAuthStep step;
};

class ContinueWithEmailTest : public SignInFixture, public ::testing::WithParamInterface<ContinueCase> { };

} // namespace

TEST_P(ContinueWithEmailTest, TheBackendsAnswerPicksTheForm)
{
    const ContinueCase &c = GetParam();
    FakeBackend backend;
    manager = std::make_unique<AuthenticationManager>(makeClient(),
        AppAPIClient(APIHTTPClient(backend.baseURL(), &network, SystemClock::shared(), std::chrono::seconds(2))),
        defaults, clock, QUrl(redirect));
    backend.setReply(QStringLiteral("/auth/check-user"),
        c.answer.isEmpty() ? FakeReply::json({ { "error", "down" } }, 503) : FakeReply::json(c.answer));
    EmailAuthViewModel model(QStringLiteral(" Ada@Example.com "), EmailAuthStep::ResetSent);
    manager->setErrorMessage(QStringLiteral("earlier"));

    EXPECT_EQ(runTask(model.continueWithEmail(*manager)), c.outcome);
    EXPECT_EQ(model.step(), c.step);
    EXPECT_EQ(backend.requests().first().json().value(QStringLiteral("email")),
        QJsonValue(QStringLiteral("ada@example.com")));
    EXPECT_EQ(manager->errorMessage().has_value(), c.answer.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ContinueWithEmailTest,
    ::testing::Values(ContinueCase { "NoAccount", { { "exists", false } }, { Kind::Form, {} }, EmailAuthStep::SignUp },
        ContinueCase { "EmailVerified", { { "exists", true }, { "provider", "email" }, { "verified", true } },
            { Kind::Form, {} }, EmailAuthStep::SignIn },
        ContinueCase { "EmailNotVerified", { { "exists", true }, { "provider", "email" }, { "verified", false } },
            { Kind::Form, {} }, EmailAuthStep::NotVerified },
        ContinueCase { "NoProviderNoVerification", { { "exists", true } }, { Kind::Form, {} }, EmailAuthStep::SignIn },
        ContinueCase { "OtherProvider", { { "exists", true }, { "provider", "google" }, { "verified", false } },
            { Kind::OtherProvider, QStringLiteral("google") }, EmailAuthStep::ResetSent },
        ContinueCase { "EmailInOtherCase", { { "exists", true }, { "provider", "Email" } },
            { Kind::OtherProvider, QStringLiteral("Email") }, EmailAuthStep::ResetSent },
        ContinueCase { "BackendFails", {}, { Kind::Failed, {} }, EmailAuthStep::ResetSent }),
    CaseName());

TEST_F(SignInFixture, CreateAccountSignsUpWithTheFieldsAsHeld)
{
    launch();
    EmailAuthViewModel model(QStringLiteral(" New@Example.com"), EmailAuthStep::SignUp);
    model.setFullName(QStringLiteral(" Ada "));
    model.setPassword(QStringLiteral(" 123456 "));
    EXPECT_TRUE(runTask(model.createAccount(*manager)));
    const QJsonObject body = fake.requests(QStringLiteral("signup")).last().json();
    EXPECT_EQ(body.value(QStringLiteral("email")), QJsonValue(QStringLiteral("new@example.com")));
    EXPECT_EQ(body.value(QStringLiteral("password")), QJsonValue(QStringLiteral(" 123456 ")));
    EXPECT_EQ(body.value(QStringLiteral("data")).toObject().value(QStringLiteral("full_name")),
        QJsonValue(QStringLiteral(" Ada ")));
    EXPECT_EQ(model.step(), EmailAuthStep::SignUp);
}
