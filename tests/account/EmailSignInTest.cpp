#include "SignInFixture.h"
#include "app/SignInRecords.h"

#include <QSignalSpy>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString known = QStringLiteral("ada@example.com");
const QString knownPassword = QStringLiteral("pw-123456");
// The events of the e-mail operations themselves; the sign-in announcements add their own.
const QStringList emailEvents { QStringLiteral("auth_sign_up_started"), QStringLiteral("auth_sign_up_completed"),
    QStringLiteral("auth_sign_in_started"), QStringLiteral("guest_converted") };

QString describe(const std::optional<CheckUserResult> &result)
{
    if (!result)
        return QStringLiteral("none");
    return QStringLiteral("exists=%1 provider=%2 verified=%3")
        .arg(result->exists)
        .arg(result->provider.value_or(QStringLiteral("-")))
        .arg(result->verified ? QString::number(*result->verified) : QStringLiteral("-"));
}

using Operation = std::function<QString(AuthenticationManager &)>;

Operation check(QString email)
{
    return [email](AuthenticationManager &m) { return describe(runTask(m.checkUserExists(email))); };
}
Operation signUp(QString email, QString password, QString name = QStringLiteral("Ada Lovelace"))
{
    return [=](AuthenticationManager &m) {
        return runTask(m.signUpWithEmail(email, password, name)) ? QStringLiteral("true") : QStringLiteral("false");
    };
}
Operation signIn(QString email, QString password)
{
    return [=](AuthenticationManager &m) {
        runTask(m.signInWithEmail(email, password));
        return m.session() ? QStringLiteral("signed in") : QStringLiteral("signed out");
    };
}
Operation reset(QString email)
{
    return [email](AuthenticationManager &m) {
        return runTask(m.resetPassword(email)) ? QStringLiteral("true") : QStringLiteral("false");
    };
}
Operation resend(QString email)
{
    return [email](AuthenticationManager &m) {
        return runTask(m.resendConfirmationEmail(email)) ? QStringLiteral("true") : QStringLiteral("false");
    };
}

struct EmailCase {
    const char *name;
    Operation run;
    QString result;
    std::optional<QString> message;
    QStringList events;
    QString logLine; // empty: none of the failure or success lines
    QString stage; // empty: nothing reported
    std::function<void(FakeAuthService &)> script = {};
};

class EmailOperationTest : public SignInFixture, public ::testing::WithParamInterface<EmailCase> { };

TEST_P(EmailOperationTest, MessagesEventsLogLinesAndReports)
{
    const EmailCase &c = GetParam();
    launch();
    fake.addUser(known, knownPassword, recordedPlatform());
    if (c.script)
        c.script(fake);
    timeOutHeldRequests();
    manager->setErrorMessage(QStringLiteral("left from before"));
    QSignalSpy loading(manager.get(), &AuthenticationManager::isEmailAuthLoadingChanged);

    EXPECT_EQ(c.run(*manager), c.result);
    EXPECT_EQ(manager->errorMessage(), c.message);
    EXPECT_FALSE(manager->isEmailAuthLoading());
    EXPECT_EQ(loading.size(), 2) << "true for the whole operation, then false";
    QStringList events;
    for (const QString &name : eventNames())
        if (emailEvents.contains(name))
            events << name;
    EXPECT_EQ(events, c.events);
    if (!c.logLine.isEmpty()) {
        EXPECT_TRUE(log.contains(c.logLine)) << c.logLine.toStdString();
    }
    EXPECT_EQ(reportStages(), c.stage.isEmpty() ? QStringList() : QStringList { c.stage });
    for (const auto &line : log.lines())
        EXPECT_FALSE(line.text.contains(knownPassword)) << line.text.toStdString();
}

const QString started = QStringLiteral("auth_sign_up_started");
const QString completed = QStringLiteral("auth_sign_up_completed");
const QString signInStarted = QStringLiteral("auth_sign_in_started");
const QString fiveEmoji = QStringLiteral("😀😀😀😀😀");
void refuse(FakeAuthService &f, const QString &endpoint)
{
    f.failNext(endpoint, 429, { { QStringLiteral("msg"), QStringLiteral("Too many requests") } });
}

INSTANTIATE_TEST_SUITE_P(Cases, EmailOperationTest,
    ::testing::Values(
        EmailCase { "CheckEmpty", check({}), "none", QStringLiteral("Please enter an email address."), {} },
        EmailCase { "CheckBlanksOnly", check(QStringLiteral("   ")), "none",
            QStringLiteral("Please enter a valid email address."), {} },
        EmailCase { "CheckNewAddress", check(QStringLiteral("new@example.com")), "exists=0 provider=- verified=-",
            std::nullopt, {}, QStringLiteral("New user detected") },
        EmailCase { "CheckExistingAccount", check(known), "exists=1 provider=email verified=1", std::nullopt, {},
            QStringLiteral("Existing user detected") },
        EmailCase { "CheckBackendFailure", check(known), "none",
            QStringLiteral("Unable to verify email. Please try again."), {}, QStringLiteral("Check user exists error"),
            QStringLiteral("check_user_exists"), [](FakeAuthService &f) { refuse(f, QStringLiteral("check-user")); } },
        EmailCase { "CheckNotJson", check(known), "none", QStringLiteral("Unable to verify email. Please try again."),
            {}, QStringLiteral("Check user exists error"), QStringLiteral("check_user_exists"),
            [](FakeAuthService &f) { f.answerNextRaw(QStringLiteral("check-user"), 200, "<html>"); } },
        EmailCase { "SignUpAllEmpty", signUp({}, {}, {}), "false", QStringLiteral("Please enter an email address."),
            { started } },
        EmailCase { "SignUpNoName", signUp(QStringLiteral("new@example.com"), QStringLiteral("123456"), {}), "false",
            QStringLiteral("Please enter your name."), { started } },
        EmailCase { "SignUpNoPassword", signUp(QStringLiteral("new@example.com"), {}), "false",
            QStringLiteral("Please enter a password."), { started } },
        EmailCase { "SignUpFiveCharacters", signUp(QStringLiteral("new@example.com"), fiveEmoji), "false",
            QStringLiteral("Password must be at least 6 characters."), { started } },
        EmailCase { "SignUpSixEmoji", signUp(QStringLiteral("new@example.com"), fiveEmoji + QStringLiteral("🎉")),
            "true", std::nullopt, { started, completed }, QStringLiteral("Sign up successful!") },
        EmailCase { "SignUpNeedsConfirmation", signUp(QStringLiteral("new@example.com"), QStringLiteral("123456")),
            "true", std::nullopt, { started, completed }, QStringLiteral("Sign up successful, confirmation email sent"),
            {}, [](FakeAuthService &f) { f.setRequiresEmailConfirmation(true); } },
        EmailCase { "SignUpAddressLeftToTheService", signUp(QStringLiteral("not an address"), QStringLiteral("123456")),
            "true", std::nullopt, { started, completed } },
        EmailCase { "SignUpRefused", signUp(known, QStringLiteral("123456")), "false",
            QStringLiteral("Sign up failed: User already registered"), { started }, QStringLiteral("Sign up error"),
            QStringLiteral("sign_up") },
        EmailCase { "SignUpDropped", signUp(QStringLiteral("new@example.com"), QStringLiteral("123456")), "false",
            QStringLiteral("Sign up failed: The authentication service could not be reached."), { started },
            QStringLiteral("Sign up error"), QStringLiteral("sign_up"),
            [](FakeAuthService &f) { f.setDropping(QStringLiteral("signup"), true); } },
        EmailCase { "SignInSucceeds", signIn(known, knownPassword), "signed in", std::nullopt, { signInStarted },
            QStringLiteral("Sign in successful!") },
        EmailCase { "SignInEmptyPassword", signIn(known, {}), "signed out", QStringLiteral("Please enter a password."),
            { signInStarted } },
        EmailCase { "SignInWrongPassword", signIn(known, QStringLiteral("wrong")), "signed out",
            QStringLiteral("Incorrect password. Please try again."), { signInStarted }, QStringLiteral("Sign in error"),
            QStringLiteral("sign_in") },
        EmailCase { "SignInRateLimited", signIn(known, knownPassword), "signed out",
            QStringLiteral("Incorrect password. Please try again."), { signInStarted }, QStringLiteral("Sign in error"),
            QStringLiteral("sign_in"), [](FakeAuthService &f) { refuse(f, QStringLiteral("token")); } },
        EmailCase { "SignInStalled", signIn(known, knownPassword), "signed out",
            QStringLiteral("Incorrect password. Please try again."), { signInStarted }, QStringLiteral("Sign in error"),
            QStringLiteral("sign_in"), [](FakeAuthService &f) { f.stallNext(QStringLiteral("token")); } },
        EmailCase { "ResetEmpty", reset({}), "false", QStringLiteral("Please enter an email address."), {} },
        EmailCase { "ResetBlanksReachTheService", reset(QStringLiteral("  ")), "true", std::nullopt, {},
            QStringLiteral("Password reset email sent") },
        EmailCase { "ResetRefused", reset(known), "false",
            QStringLiteral("Failed to send reset email: Too many requests"), {}, QStringLiteral("Reset password error"),
            QStringLiteral("reset_password"), [](FakeAuthService &f) { refuse(f, QStringLiteral("recover")); } },
        EmailCase {
            "ResendSent", resend(known), "true", std::nullopt, {}, QStringLiteral("Confirmation email resent") },
        EmailCase { "ResendRefused", resend(known), "false",
            QStringLiteral("Failed to send confirmation email: Too many requests"), {},
            QStringLiteral("Resend confirmation error"), QStringLiteral("resend_confirmation"),
            [](FakeAuthService &f) { refuse(f, QStringLiteral("resend")); } }),
    CaseName());

class EmailGuestTest : public SignInFixture { };

} // namespace

TEST_F(EmailGuestTest, AGuestsSignUpAwaitingConfirmationKeepsTheGuestAndItsPendingRecord)
{
    launch();
    fake.setRequiresEmailConfirmation(true);
    defaults.set(SignInRecords::pendingLoginMethodKey, QStringLiteral("google"));
    const AuthUser guest = startGuest();
    EXPECT_TRUE(
        runTask(manager->signUpWithEmail(QStringLiteral("New@Example.com"), knownPassword, QStringLiteral("N"))));
    EXPECT_EQ(manager->currentUser()->id, guest.id);
    EXPECT_FALSE(defaults.contains(SignInRecords::pendingLoginMethodKey));
    const auto record = defaults.dictionaryValue(SignInRecords::pendingGuestEmailSignupKey);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(QStringLiteral("email")).toString(), QStringLiteral("new@example.com"));
    EXPECT_EQ(defaults.stringValue(SignInRecords::lastLoginEmailKey), QStringLiteral("New@Example.com"));
    const auto done = event(QStringLiteral("auth_sign_up_completed"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->properties->value(QStringLiteral("is_guest_signup")), true);
    EXPECT_EQ(done->properties->value(QStringLiteral("email_verification_required")), true);
    const QJsonObject data
        = fake.requests(QStringLiteral("signup")).last().json().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("signup_from_guest")), QJsonValue(true));
    EXPECT_EQ(data.value(QStringLiteral("signup_platform")), QJsonValue(QStringLiteral("mac")));
    EXPECT_EQ(fake.requests(QStringLiteral("signup"))
                  .last()
                  .query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded),
        redirect);
}

TEST_F(EmailGuestTest, AGuestsSignUpWithASessionTakesTheGuestsHistory)
{
    HistoryBehindHooks local(clock, hooks);
    launch();
    const AuthUser guest = startGuest();
    local.add(guest.id, true, QStringLiteral("guest words"), clock.now());
    EXPECT_TRUE(
        runTask(manager->signUpWithEmail(QStringLiteral("new@example.com"), knownPassword, QStringLiteral("N"))));
    const QUuid account = manager->currentUser()->id;
    EXPECT_NE(account, guest.id);
    EXPECT_EQ(local.texts(account), QStringList { QStringLiteral("guest words") });
    EXPECT_FALSE(defaults.contains(SignInRecords::pendingGuestEmailSignupKey));
    EXPECT_EQ(
        event(QStringLiteral("auth_sign_up_completed"))->properties->value(QStringLiteral("is_guest_signup")), true);
}

// Sign-in by a guest moves its history whenever the account differs, and counts a conversion
// only when the pending guest sign-up names this address.
TEST_F(EmailGuestTest, AGuestsSignInMovesTheHistoryAndConvertsOnlyOnAMatch)
{
    for (const bool pending : { false, true }) {
        HistoryBehindHooks local(clock, hooks);
        launch();
        const QString address = pending ? QStringLiteral("second@example.com") : QStringLiteral("first@example.com");
        fake.addUser(address, knownPassword, recordedPlatform());
        const AuthUser guest = startGuest();
        if (pending)
            SignInRecords(defaults).storePendingGuestEmailSignup(guest.id, address);
        local.add(guest.id, true, QStringLiteral("guest words"), clock.now());
        const qsizetype conversionsBefore = eventNames().count(QStringLiteral("guest_converted"));
        runTask(manager->signInWithEmail(address.toUpper(), knownPassword));
        ASSERT_TRUE(manager->currentUser());
        EXPECT_EQ(local.texts(manager->currentUser()->id), QStringList { QStringLiteral("guest words") });
        EXPECT_EQ(eventNames().count(QStringLiteral("guest_converted")) - conversionsBefore, pending ? 1 : 0);
        EXPECT_EQ(defaults.stringValue(SignInRecords::lastLoginEmailKey), address) << "the account's own address";
        runTask(manager->signOut());
    }
}
