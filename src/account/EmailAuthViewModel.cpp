#include "account/EmailAuthViewModel.h"

#include "account/AuthenticationManager.h"
#include "platform/UnicodeText.h"

#include <QPointer>

namespace lirwen {

using namespace Qt::StringLiterals;

EmailAuthViewModel::EmailAuthViewModel(QString email, EmailAuthStep step, QObject *parent)
    : QObject(parent)
    , m_step(step)
    , m_email(normalizedEmail(email))
{
}

QString EmailAuthViewModel::normalizedEmail(const QString &email)
{
    return UnicodeText::lowercased(UnicodeText::trimmedBlanks(email));
}

template <typename Change> void EmailAuthViewModel::updating(Change &&change)
{
    const QString subtitleBefore = subtitle();
    const bool canCreateBefore = canCreateAccount();
    change();
    if (subtitle() != subtitleBefore)
        emit subtitleChanged();
    if (canCreateAccount() != canCreateBefore)
        emit canCreateAccountChanged();
}

QString EmailAuthViewModel::subtitle() const
{
    switch (m_step) {
    case EmailAuthStep::NotVerified:
        return u"Please check your inbox for a confirmation link."_s;
    case EmailAuthStep::SignIn:
        return u"Enter your password to log in."_s;
    case EmailAuthStep::SignUp:
        return u"Create your account to get started"_s;
    case EmailAuthStep::ConfirmationSent:
        return u"We sent a confirmation link to "_s + m_email;
    case EmailAuthStep::ResetPassword:
        return u"We'll send you a link to reset it."_s;
    case EmailAuthStep::ResetSent:
        return u"We sent a reset link to "_s + m_email;
    }
    return {};
}

bool EmailAuthViewModel::canCreateAccount() const
{
    return !UnicodeText::trimmedBlanks(m_fullName).isEmpty()
        && UnicodeText::graphemeCount(m_password) >= minimumPasswordLength;
}

template <typename T> void EmailAuthViewModel::assign(T &field, const T &value, void (EmailAuthViewModel::*changed)())
{
    if (field == value)
        return;
    updating([&] {
        field = value;
        emit(this->*changed)();
    });
}

void EmailAuthViewModel::setStep(EmailAuthStep step)
{
    assign(m_step, step, &EmailAuthViewModel::stepChanged);
}

void EmailAuthViewModel::setEmail(const QString &email)
{
    assign(m_email, normalizedEmail(email), &EmailAuthViewModel::emailChanged);
}

void EmailAuthViewModel::setPassword(const QString &password)
{
    assign(m_password, password, &EmailAuthViewModel::passwordChanged);
}

void EmailAuthViewModel::setFullName(const QString &fullName)
{
    assign(m_fullName, fullName, &EmailAuthViewModel::fullNameChanged);
}

QCoro::Task<EmailContinueOutcome> EmailAuthViewModel::continueWithEmail(AuthenticationManager &authManager)
{
    QPointer<EmailAuthViewModel> self(this);
    authManager.setErrorMessage(std::nullopt);
    const QString email = m_email;
    const std::optional<CheckUserResult> result = co_await authManager.checkUserExists(email);
    if (!self || !result)
        co_return EmailContinueOutcome {};
    if (!result->exists) {
        setStep(EmailAuthStep::SignUp);
        co_return EmailContinueOutcome { EmailContinueOutcome::Kind::Form, {} };
    }
    // Exactly "email": another letter case names another provider.
    if (result->provider && *result->provider != u"email"_s)
        co_return EmailContinueOutcome { EmailContinueOutcome::Kind::OtherProvider, *result->provider };
    setStep(result->verified == false ? EmailAuthStep::NotVerified : EmailAuthStep::SignIn);
    co_return EmailContinueOutcome { EmailContinueOutcome::Kind::Form, {} };
}

QCoro::Task<bool> EmailAuthViewModel::createAccount(AuthenticationManager &authManager)
{
    const QString email = m_email;
    const QString password = m_password;
    const QString fullName = m_fullName;
    co_return co_await authManager.signUpWithEmail(email, password, fullName);
}

} // namespace lirwen
