#include "onboarding/EmailAuthFormController.h"

#include "account/AuthenticationManager.h"
#include "account/EmailAddress.h"
#include "onboarding/AuthActivity.h"
#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

constexpr int emailField = int(AuthFormField::Email);
constexpr int passwordField = int(AuthFormField::Password);
constexpr int fullNameField = int(AuthFormField::FullName);

// Each action shares the form model and holds the form weakly: the user may leave the form,
// or close the sheet around it, while the manager works.
void clearFocus(const QPointer<EmailAuthFormController> &form)
{
    if (form)
        form->setFocusedField(EmailAuthFormController::noField);
}

QCoro::Task<void> runSignIn(QPointer<EmailAuthFormController> form, QPointer<AuthenticationManager> auth,
    std::shared_ptr<EmailAuthViewModel> model)
{
    clearFocus(form);
    if (!auth)
        co_return;
    co_await auth->signInWithEmail(model->email(), model->password());
    // A failed sign-in puts the caret back in the password, so the next try is typed at once.
    if (form && auth && !auth->session() && model->step() == EmailAuthStep::SignIn)
        form->setFocusedField(passwordField);
}

QCoro::Task<void> runCreateAccount(QPointer<EmailAuthFormController> form, QPointer<AuthenticationManager> auth,
    std::shared_ptr<EmailAuthViewModel> model)
{
    clearFocus(form);
    if (!auth)
        co_return;
    const bool created = co_await model->createAccount(*auth);
    if (!created || !auth)
        co_return;
    // A guest who signs up keeps the guest session until the address is confirmed.
    const bool anonymous = auth->currentUser() && auth->currentUser()->isAnonymous;
    if (!auth->session() || anonymous)
        model->setStep(EmailAuthStep::ConfirmationSent);
}

// The reset and the confirmation mails: on success the form says the mail went out.
using MailRequest = QCoro::Task<bool> (AuthenticationManager::*)(QString);

QCoro::Task<void> runMailRequest(QPointer<EmailAuthFormController> form, QPointer<AuthenticationManager> auth,
    std::shared_ptr<EmailAuthViewModel> model, MailRequest request, EmailAuthStep sentStep)
{
    clearFocus(form);
    if (!auth)
        co_return;
    const bool sent = co_await (auth.data()->*request)(model->email());
    if (sent)
        model->setStep(sentStep);
}

} // namespace

EmailAuthFormController::EmailAuthFormController(AuthenticationManager &auth, AuthActivity &activity,
    std::shared_ptr<EmailAuthViewModel> model, std::function<void()> onBackToInitial, QObject *parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_activity(&activity)
    , m_model(std::move(model))
    , m_onBackToInitial(std::move(onBackToInitial))
{
    EmailAuthViewModel *raw = m_model.get();
    connect(raw, &EmailAuthViewModel::stepChanged, this, [this] {
        emit stepChanged();
        if (m_model->step() == EmailAuthStep::ResetPassword)
            setFocusedField(emailField);
    });
    connect(raw, &EmailAuthViewModel::emailChanged, this, &EmailAuthFormController::emailChanged);
    connect(raw, &EmailAuthViewModel::passwordChanged, this, &EmailAuthFormController::passwordChanged);
    connect(raw, &EmailAuthViewModel::fullNameChanged, this, &EmailAuthFormController::fullNameChanged);
    connect(
        raw, &EmailAuthViewModel::canCreateAccountChanged, this, &EmailAuthFormController::createAccountEnabledChanged);
}

QString EmailAuthFormController::stepName(EmailAuthStep step)
{
    switch (step) {
    case EmailAuthStep::NotVerified:
        return QStringLiteral("notVerified");
    case EmailAuthStep::SignIn:
        return QStringLiteral("signIn");
    case EmailAuthStep::SignUp:
        return QStringLiteral("signUp");
    case EmailAuthStep::ConfirmationSent:
        return QStringLiteral("confirmationSent");
    case EmailAuthStep::ResetPassword:
        return QStringLiteral("resetPassword");
    case EmailAuthStep::ResetSent:
        return QStringLiteral("resetSent");
    }
    return {};
}

void EmailAuthFormController::setFocusedField(int field)
{
    if (field < noField || field > fullNameField)
        field = noField;
    if (field == m_focusedField)
        return;
    m_focusedField = field;
    emit focusedFieldChanged();
}

bool EmailAuthFormController::signInEnabled() const
{
    return UnicodeText::graphemeCount(m_model->password()) >= EmailAuthViewModel::minimumPasswordLength;
}

bool EmailAuthFormController::resetEnabled() const
{
    return isValidEmail(m_model->email());
}

void EmailAuthFormController::appeared()
{
    switch (m_model->step()) {
    case EmailAuthStep::SignIn:
        setFocusedField(passwordField);
        break;
    case EmailAuthStep::SignUp:
        setFocusedField(fullNameField);
        break;
    default:
        break;
    }
}

void EmailAuthFormController::signIn()
{
    runSignIn(this, m_auth, m_model);
}
void EmailAuthFormController::createAccount()
{
    runCreateAccount(this, m_auth, m_model);
}
void EmailAuthFormController::sendResetLink()
{
    runMailRequest(this, m_auth, m_model, &AuthenticationManager::resetPassword, EmailAuthStep::ResetSent);
}
void EmailAuthFormController::resendConfirmation()
{
    runMailRequest(
        this, m_auth, m_model, &AuthenticationManager::resendConfirmationEmail, EmailAuthStep::ConfirmationSent);
}
void EmailAuthFormController::forgotPassword()
{
    m_model->setStep(EmailAuthStep::ResetPassword);
}

void EmailAuthFormController::backToInitial()
{
    // The screen may delete this form from inside the call.
    const auto back = m_onBackToInitial;
    if (back)
        back();
}

void EmailAuthFormController::returnInPassword()
{
    if (m_model->step() == EmailAuthStep::SignIn && signInEnabled())
        signIn();
    else if (m_model->step() == EmailAuthStep::SignUp && createAccountEnabled())
        createAccount();
}

void EmailAuthFormController::returnInFullName()
{
    setFocusedField(passwordField);
}

void EmailAuthFormController::returnInResetEmail()
{
    if (m_model->step() == EmailAuthStep::ResetPassword && resetEnabled())
        sendResetLink();
}

} // namespace lirwen
