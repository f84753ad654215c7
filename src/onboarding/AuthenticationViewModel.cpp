#include "onboarding/AuthenticationViewModel.h"

#include "account/AuthenticationManager.h"
#include "account/EmailAddress.h"
#include "app/AppInfo.h"
#include "onboarding/AuthActivity.h"
#include "onboarding/EmailAuthFormController.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"

namespace lirwen {

namespace {

// The screen's tasks share the e-mail model and hold the screen weakly: the sheet around it
// may close while the manager works, and then the task ends without touching the screen.
QCoro::Task<void> runEmailCheck(QPointer<AuthenticationViewModel> screen, QPointer<AuthenticationManager> auth,
    std::shared_ptr<EmailAuthViewModel> model)
{
    if (!auth)
        co_return;
    const EmailContinueOutcome outcome = co_await model->continueWithEmail(*auth);
    if (screen)
        screen->applyEmailOutcome(outcome);
}

QCoro::Task<void> runGuestStart(QPointer<AuthenticationViewModel> screen, QPointer<AuthenticationManager> auth)
{
    if (!auth)
        co_return;
    co_await auth->continueWithoutAccount();
    if (screen)
        screen->continueAfterGuestStart();
}

const QStringList &methodNames()
{
    static const QStringList names { QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("email") };
    return names;
}

} // namespace

AuthenticationViewModel::AuthenticationViewModel(
    SignInContext context, bool isSheet, std::function<void()> onContinueWithoutAccount, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_serviceNotice(context.auth.unconfiguredServiceNotice())
    , m_isSheet(isSheet)
    , m_onContinueWithoutAccount(std::move(onContinueWithoutAccount))
    , m_activity(new AuthActivity(context.auth, this))
    , m_emailModel(std::make_shared<EmailAuthViewModel>(QString(), EmailAuthStep::SignIn))
    , m_termsURL(legalLink(context.appInfo.urlValue(AppInfo::Key::TermsOfServiceURL)))
    , m_privacyURL(legalLink(context.appInfo.urlValue(AppInfo::Key::PrivacyPolicyURL)))
{
    readLastLoginMethod();
    connect(&context.defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == lastLoginMethodKey)
            readLastLoginMethod();
    });
    EmailAuthViewModel *model = m_emailModel.get();
    connect(model, &EmailAuthViewModel::emailChanged, this, [this] {
        emit emailChanged();
        emit emailButtonChanged();
    });
    connect(model, &EmailAuthViewModel::stepChanged, this, &AuthenticationViewModel::textsChanged);
    connect(model, &EmailAuthViewModel::subtitleChanged, this, &AuthenticationViewModel::textsChanged);
    connect(m_activity, &AuthActivity::changed, this, &AuthenticationViewModel::emailButtonChanged);
}

AuthenticationViewModel::~AuthenticationViewModel()
{
    // The form goes first: it holds the activity of this screen.
    delete m_emailForm.data();
}

QString AuthenticationViewModel::stepName(AuthStep step)
{
    switch (step) {
    case AuthStep::Initial:
        return QStringLiteral("initial");
    case AuthStep::WelcomeBackProvider:
        return QStringLiteral("welcomeBackProvider");
    case AuthStep::Email:
        return QStringLiteral("email");
    }
    return {};
}

QString AuthenticationViewModel::title() const
{
    switch (m_step) {
    case AuthStep::Initial:
        return m_isSheet ? QStringLiteral("Create your account") : QStringLiteral("Let's get you started");
    case AuthStep::WelcomeBackProvider:
        return QStringLiteral("Welcome back!");
    case AuthStep::Email:
        break;
    }
    switch (m_emailModel->step()) {
    case EmailAuthStep::NotVerified:
        return QStringLiteral("Verify your email");
    case EmailAuthStep::SignIn:
        return QStringLiteral("Welcome back");
    case EmailAuthStep::SignUp:
        return QStringLiteral("Welcome!");
    case EmailAuthStep::ConfirmationSent:
    case EmailAuthStep::ResetSent:
        return QStringLiteral("Check your email");
    case EmailAuthStep::ResetPassword:
        return QStringLiteral("Reset your password");
    }
    return {};
}

QString AuthenticationViewModel::subtitle() const
{
    switch (m_step) {
    case AuthStep::Initial:
        return m_isSheet ? QStringLiteral("Already have one? Sign in below.")
                         : QStringLiteral("Voice dictation that works");
    case AuthStep::WelcomeBackProvider:
        return QStringLiteral("You last logged in with ") + capitalizedWords(m_detectedProvider);
    case AuthStep::Email:
        return m_emailModel->subtitle();
    }
    return {};
}

QString AuthenticationViewModel::capitalizedWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            wordStart = true;
            out += c;
            continue;
        }
        out += wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

std::optional<QUrl> AuthenticationViewModel::legalLink(const std::optional<QUrl> &url)
{
    if (!url || !url->isValid() || url->host().isEmpty())
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

void AuthenticationViewModel::readLastLoginMethod()
{
    const QString stored = m_context.defaults.stringValue(lastLoginMethodKey).value_or(QString());
    const QString method = methodNames().contains(stored) ? stored : QString();
    if (method == m_lastLoginMethod)
        return;
    m_lastLoginMethod = method;
    emit lastLoginMethodChanged();
}

void AuthenticationViewModel::setFocusedField(int field)
{
    if (field != int(AuthFormField::Email))
        field = -1;
    if (field == m_focusedField)
        return;
    m_focusedField = field;
    emit focusedFieldChanged();
}

bool AuthenticationViewModel::emailButtonEnabled() const
{
    return canSignIn() && !m_context.auth.isAuthActionInProgress() && isValidEmail(m_emailModel->email());
}

QString AuthenticationViewModel::emailButtonTitle() const
{
    return m_context.auth.isEmailAuthLoading() ? QStringLiteral("Checking...") : QStringLiteral("Continue with Email");
}

QString AuthenticationViewModel::emailButtonTooltip() const
{
    if (!canSignIn())
        return m_serviceNotice;
    if (!m_context.auth.isAuthActionInProgress() && !isValidEmail(m_emailModel->email()))
        return QStringLiteral("Enter a valid email address to continue");
    return {};
}

void AuthenticationViewModel::setStep(AuthStep step)
{
    if (step == m_step)
        return;
    m_step = step;
    if (step == AuthStep::Email) {
        // A new form, with a focus of its own, each time the step is entered.
        delete m_emailForm.data();
        m_emailForm = new EmailAuthFormController(
            m_context.auth, *m_activity, m_emailModel,
            [self = QPointer(this)] {
                if (self)
                    self->returnToInitialStep();
            },
            this);
        emit emailFormChanged();
    }
    emit stepChanged();
    emit textsChanged();
    if (step != AuthStep::Email && m_emailForm) {
        // Later, not now: the form may be the caller (a back link).
        m_emailForm->deleteLater();
        m_emailForm = nullptr;
        emit emailFormChanged();
    }
}

void AuthenticationViewModel::setEmail(const QString &email)
{
    m_emailModel->setEmail(email);
}

void AuthenticationViewModel::signInWithGoogle()
{
    if (!canSignIn())
        return;
    m_context.auth.signInWithGoogle();
}

void AuthenticationViewModel::signInWithApple()
{
    if (!canSignIn())
        return;
    m_context.auth.signInWithApple();
}

void AuthenticationViewModel::continueWithoutAccount()
{
    if (!canSignIn())
        return;
    runGuestStart(this, &m_context.auth);
}

void AuthenticationViewModel::continueAfterGuestStart()
{
    if (m_context.auth.session() && m_onContinueWithoutAccount)
        m_onContinueWithoutAccount();
}

void AuthenticationViewModel::openEmailEntry()
{
    if (!m_isEmailEntryExpanded) {
        m_isEmailEntryExpanded = true;
        emit isEmailEntryExpandedChanged();
    }
    setFocusedField(int(AuthFormField::Email));
}

void AuthenticationViewModel::submitEmail()
{
    if (!canSignIn())
        return;
    setFocusedField(-1);
    runEmailCheck(this, &m_context.auth, m_emailModel);
}

void AuthenticationViewModel::returnInEmail()
{
    if (isValidEmail(m_emailModel->email()))
        submitEmail();
}

void AuthenticationViewModel::applyEmailOutcome(const EmailContinueOutcome &outcome)
{
    switch (outcome.kind) {
    case EmailContinueOutcome::Kind::Failed:
        return;
    case EmailContinueOutcome::Kind::OtherProvider:
        m_detectedProvider = outcome.provider;
        setStep(AuthStep::WelcomeBackProvider);
        emit textsChanged();
        return;
    case EmailContinueOutcome::Kind::Form:
        setStep(AuthStep::Email);
        return;
    }
}

void AuthenticationViewModel::returnToInitialStep()
{
    m_emailModel->setPassword(QString());
    m_emailModel->setFullName(QString());
    m_emailModel->setStep(EmailAuthStep::SignIn);
    m_detectedProvider.clear();
    setStep(AuthStep::Initial);
    emit textsChanged();
    m_context.auth.setErrorMessage(std::nullopt);
}

void AuthenticationViewModel::restoreLastEmail()
{
    if (m_step != AuthStep::Initial || m_lastLoginMethod != QLatin1String("email") || !m_emailModel->email().isEmpty())
        return;
    const QString saved = m_context.defaults.stringValue(lastLoginEmailKey).value_or(QString());
    if (saved.isEmpty())
        return;
    m_emailModel->setEmail(saved);
    if (!m_isEmailEntryExpanded) {
        m_isEmailEntryExpanded = true;
        emit isEmailEntryExpandedChanged();
    }
}

void AuthenticationViewModel::openTermsOfService()
{
    if (m_termsURL)
        m_context.urlOpener.openUrl(*m_termsURL);
}

void AuthenticationViewModel::openPrivacyPolicy()
{
    if (m_privacyURL)
        m_context.urlOpener.openUrl(*m_privacyURL);
}

} // namespace lirwen
