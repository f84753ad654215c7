#include "onboarding/OnboardingViewModel.h"

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/PermissionChecker.h"
#include "app/ProductAnalytics.h"
#include "dictionary/DictionaryStore.h"
#include "onboarding/AccountSheetViewModel.h"
#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/LanguageSettingsViewModel.h"
#include "onboarding/LearnViewModel.h"
#include "onboarding/MicrophoneSetupViewModel.h"
#include "onboarding/OnboardingCategory.h"
#include "onboarding/PermissionsSetupViewModel.h"
#include "onboarding/ShortcutSetupViewModel.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>

namespace lirwen {

namespace {

// The last provider that is not "anonymous" among the string elements of "providers", else
// "provider" when it is a string, else "unknown".
QString providerOf(const QJsonObject &appMetadata)
{
    const QJsonValue providers = appMetadata.value(QStringLiteral("providers"));
    if (providers.isArray()) {
        const QJsonArray list = providers.toArray();
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            const QJsonValue element = list.at(i);
            if (element.isString() && element.toString() != QLatin1String("anonymous"))
                return element.toString();
        }
    }
    const QJsonValue provider = appMetadata.value(QStringLiteral("provider"));
    if (provider.isString())
        return provider.toString();
    return QStringLiteral("unknown");
}

} // namespace

OnboardingViewModel::OnboardingViewModel(SignInContext context, DictionaryStore &dictionary,
    PermissionChecker &permissions, AuthorizationManager &authorization, Clock &clock, OnboardingStep initialStep,
    QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_dictionary(dictionary)
    , m_permissions(permissions)
    , m_authorization(authorization)
    , m_clock(clock)
    , m_currentStep(initialStep)
    , m_wasSignedIn(context.auth.isSignedIn())
    , m_hadSession(context.auth.hasSession())
    , m_accountSheet(new AccountSheetViewModel(context, this))
{
    renewAuthentication();
    m_lastCanGoBack = canGoBack();
    // The watchers look once the manager's writes of one change have all landed: a sign-in
    // sets the session before the user record the account choice reads.
    connect(&context.auth, &AuthenticationManager::isSignedInChanged, this, &OnboardingViewModel::evaluateSignedIn,
        Qt::QueuedConnection);
    connect(&context.auth, &AuthenticationManager::sessionChanged, this, &OnboardingViewModel::sessionChanged,
        Qt::QueuedConnection);
    connect(
        &context.auth, &AuthenticationManager::isSignedInChanged, this, &OnboardingViewModel::allSetForGuestChanged);
    connect(&permissions, &PermissionChecker::microphoneGrantedChanged, this,
        &OnboardingViewModel::progressSegmentsChanged);
    connect(&permissions, &PermissionChecker::accessibilityGrantedChanged, this,
        &OnboardingViewModel::progressSegmentsChanged);
}

OnboardingViewModel::~OnboardingViewModel() = default;

void OnboardingViewModel::renewAuthentication()
{
    AuthenticationViewModel *previous = m_authentication;
    m_authentication = new AuthenticationViewModel(
        m_context, false,
        [self = QPointer(this)] {
            if (self)
                self->continueAsGuest();
        },
        this);
    emit authenticationChanged();
    if (previous)
        previous->deleteLater();
}

bool OnboardingViewModel::canGoBack() const
{
    if (m_showsAllSet)
        return true;
    return m_currentStep != OnboardingStep::Auth && m_currentStep != OnboardingStep::Permissions;
}

QVariantList OnboardingViewModel::progressSegments() const
{
    QVariantList segments;
    for (OnboardingCategory category : OnboardingCategories::all()) {
        segments.append(QVariantMap {
            { QStringLiteral("id"), OnboardingCategories::rawValue(category) },
            { QStringLiteral("title"), OnboardingCategories::title(category) },
            { QStringLiteral("state"),
                OnboardingCategories::stateName(OnboardingCategories::segmentState(category, m_currentStep)) },
            { QStringLiteral("fill"),
                OnboardingCategories::segmentFill(
                    category, m_currentStep, m_permissions.microphoneGranted(), m_permissions.accessibilityGranted()) },
        });
    }
    return segments;
}

bool OnboardingViewModel::allSetForGuest() const
{
    return !m_context.auth.isSignedIn();
}

bool OnboardingViewModel::showSignInSheet() const
{
    return m_accountSheet->isOpen();
}

void OnboardingViewModel::setShortcutChangeModalPresented(bool presented)
{
    if (presented == m_shortcutChangeModalPresented)
        return;
    m_shortcutChangeModalPresented = presented;
    emit shortcutChangeModalPresentedChanged();
}

void OnboardingViewModel::setCurrentStep(OnboardingStep step)
{
    if (step == m_currentStep)
        return;
    const bool fromLater = m_currentStep != OnboardingStep::Auth;
    m_currentStep = step;
    if (step == OnboardingStep::Auth && fromLater)
        renewAuthentication();
    // Leaving the shortcut step in either direction closes its modal.
    if (step != OnboardingStep::ShortcutSetup)
        setShortcutChangeModalPresented(false);
    emit currentStepChanged();
    emit progressSegmentsChanged();
    if (canGoBack() != m_lastCanGoBack) {
        m_lastCanGoBack = canGoBack();
        emit canGoBackChanged();
    }
}

void OnboardingViewModel::setCurrentStepName(const QString &name)
{
    if (const auto step = OnboardingSteps::fromName(name))
        setCurrentStep(*step);
}

template <typename Model> void OnboardingViewModel::followNext(Model *model)
{
    connect(model, &Model::nextStepRequested, this, &OnboardingViewModel::goToNextStep);
}

// The model shows the steps first...last; a change of the flow's step outside them is the
// screen going away and is not passed on.
template <typename Model> void OnboardingViewModel::holdStep(Model *model, OnboardingStep first, OnboardingStep last)
{
    const auto held = [first, last](OnboardingStep step) {
        const int raw = OnboardingSteps::rawValue(step);
        return raw >= OnboardingSteps::rawValue(first) && raw <= OnboardingSteps::rawValue(last);
    };
    if (held(m_currentStep))
        model->setOnboardingStep(currentStepName());
    connect(this, &OnboardingViewModel::currentStepChanged, model, [this, model, held] {
        if (held(m_currentStep))
            model->setOnboardingStep(currentStepName());
    });
    connect(model, &Model::onboardingStepChanged, this, [this, model, held] {
        const std::optional<OnboardingStep> step = OnboardingSteps::fromName(model->onboardingStep());
        if (step && held(*step))
            setCurrentStep(*step);
    });
}

void OnboardingViewModel::hostStep(QObject *stepModel)
{
    if (auto *permissions = qobject_cast<PermissionsSetupViewModel *>(stepModel)) {
        followNext(permissions);
        holdStep(permissions, OnboardingStep::Permissions, OnboardingStep::PermissionsPrivacy);
    } else if (auto *learn = qobject_cast<LearnViewModel *>(stepModel)) {
        followNext(learn);
        holdStep(learn, OnboardingStep::LearnMessage, OnboardingStep::LearnList);
    } else if (auto *shortcut = qobject_cast<ShortcutSetupViewModel *>(stepModel)) {
        followNext(shortcut);
        shortcut->setShortcutChangePresented(m_shortcutChangeModalPresented);
        connect(this, &OnboardingViewModel::shortcutChangeModalPresentedChanged, shortcut,
            [this, shortcut] { shortcut->setShortcutChangePresented(m_shortcutChangeModalPresented); });
        connect(shortcut, &ShortcutSetupViewModel::shortcutChangePresentedChanged, this,
            [this, shortcut] { setShortcutChangeModalPresented(shortcut->isShortcutChangePresented()); });
    } else if (auto *microphone = qobject_cast<MicrophoneSetupViewModel *>(stepModel)) {
        followNext(microphone);
    } else if (auto *languages = qobject_cast<LanguageSettingsViewModel *>(stepModel)) {
        followNext(languages);
    }
}

void OnboardingViewModel::setShowsAllSet(bool shows)
{
    if (shows == m_showsAllSet)
        return;
    m_showsAllSet = shows;
    emit showsAllSetChanged();
    if (canGoBack() != m_lastCanGoBack) {
        m_lastCanGoBack = canGoBack();
        emit canGoBackChanged();
    }
}

void OnboardingViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    const bool signedIn = m_context.auth.isSignedIn();
    signedInChanged(signedIn, signedIn);
}

void OnboardingViewModel::goToNextStep()
{
    switch (m_currentStep) {
    case OnboardingStep::LearnEmail:
        setShowsAllSet(true);
        return;
    case OnboardingStep::LearnList:
        finish();
        return;
    default:
        break;
    }
    if (const auto next = OnboardingSteps::fromRawValue(OnboardingSteps::rawValue(m_currentStep) + 1))
        setCurrentStep(*next);
}

void OnboardingViewModel::goBack()
{
    if (m_showsAllSet) {
        setShowsAllSet(false);
        return;
    }
    if (canGoBack())
        goToPreviousStep();
}

void OnboardingViewModel::goToPreviousStep()
{
    if (const auto previous = OnboardingSteps::fromRawValue(OnboardingSteps::rawValue(m_currentStep) - 1))
        setCurrentStep(*previous);
}

void OnboardingViewModel::completeOnboarding()
{
    finish();
}

void OnboardingViewModel::finish()
{
    // The authorization manager and the root view read the key: it is set first.
    AuthorizationManager::onboardingCompletedSetting.write(m_context.defaults, true);
    m_authorization.handleOnboardingCompleted();
}

void OnboardingViewModel::openAccountSheet()
{
    m_accountSheet->open();
}

void OnboardingViewModel::continueAsGuest()
{
    ProductAnalytics::capture(authChoiceEvent, QVariantMap { { QStringLiteral("choice"), QStringLiteral("guest") } });
    goToNextStep();
}

QVariantMap OnboardingViewModel::accountChoiceProperties() const
{
    QVariantMap properties { { QStringLiteral("choice"), QStringLiteral("account") } };
    const std::optional<AuthUser> &user = m_context.auth.currentUser();
    if (!user)
        return properties;
    properties.insert(QStringLiteral("provider"), providerOf(user->appMetadata));
    bool isNew = false;
    if (user->createdAt)
        isNew = user->createdAt->msecsTo(m_clock.now()) < qint64(newAccountSeconds) * 1000;
    properties.insert(QStringLiteral("is_new_account"), isNew);
    return properties;
}

void OnboardingViewModel::trackAccountChoice()
{
    ProductAnalytics::capture(authChoiceEvent, accountChoiceProperties());
}

void OnboardingViewModel::signedInChanged(bool wasSignedIn, bool isSignedIn)
{
    if (!isSignedIn)
        return;
    const std::optional<QString> name = m_context.auth.displayName();
    if (name && !name->trimmed().isEmpty())
        m_dictionary.addTerm(*name, false);
    if (m_currentStep != OnboardingStep::Auth || m_showsAllSet)
        return;
    if (!wasSignedIn)
        trackAccountChoice();
    goToNextStep();
}

void OnboardingViewModel::evaluateSignedIn()
{
    const bool was = m_wasSignedIn;
    m_wasSignedIn = m_context.auth.isSignedIn();
    if (was != m_wasSignedIn)
        signedInChanged(was, m_wasSignedIn);
}

void OnboardingViewModel::sessionChanged()
{
    const bool hasSession = m_context.auth.hasSession();
    const bool lost = m_hadSession && !hasSession;
    m_hadSession = hasSession;
    if (!lost || (m_currentStep == OnboardingStep::Auth && !m_showsAllSet))
        return;
    setShowsAllSet(false);
    setCurrentStep(OnboardingStep::Auth);
}

} // namespace lirwen
