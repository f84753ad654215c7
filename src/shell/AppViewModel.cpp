#include "shell/AppViewModel.h"

#include "account/AuthenticationManager.h"
#include "account/EmailAuthViewModel.h"
#include "platform/UserDefaults.h"

namespace lirwen {

AppViewModel::AppViewModel(AuthenticationManager &auth, UserDefaults &defaults, QObject *parent)
    : AppViewModel(auth, defaults, ScreenModels {}, parent)
{
}

AppViewModel::AppViewModel(AuthenticationManager &auth, UserDefaults &defaults, ScreenModels models, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_defaults(defaults)
    , m_models(std::move(models))
{
    connect(&auth, &AuthenticationManager::isInitializingSessionChanged, this, &AppViewModel::update);
    connect(&auth, &AuthenticationManager::needsSignInChanged, this, &AppViewModel::update);
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == onboardingCompletedKey)
            update();
    });
    update();
}

AppViewModel::~AppViewModel() = default;

void AppViewModel::update()
{
    Screen next = Screen::Onboarding;
    if (m_auth.isInitializingSession())
        next = Screen::Loading;
    else if (m_defaults.boolValue(onboardingCompletedKey).value_or(false))
        next = m_auth.needsSignIn() ? Screen::SignIn : Screen::Dashboard;
    if (next == m_screen)
        return;
    m_screen = next;
    // Each switch to the sign-in makes its form anew, with an empty e-mail at the sign-in step.
    if (m_emailAuth)
        m_emailAuth->deleteLater();
    m_emailAuth = next == Screen::SignIn ? new EmailAuthViewModel(QString(), EmailAuthStep::SignIn, this) : nullptr;
    for (QObject *previous : { static_cast<QObject *>(m_onboarding.data()), static_cast<QObject *>(m_signIn.data()) })
        if (previous)
            previous->deleteLater();
    m_onboarding = next == Screen::Onboarding && m_models.onboarding ? m_models.onboarding(this) : nullptr;
    m_signIn = next == Screen::SignIn && m_models.signIn ? m_models.signIn(this) : nullptr;
    if (next == Screen::Dashboard && m_models.dashboard) {
        m_dashboard = m_models.dashboard(this);
        m_accountSheet = m_models.accountSheet ? m_models.accountSheet(m_dashboard) : nullptr;
        emit dashboardChanged();
    }
    emit screenChanged();
    // The old dashboard goes once its view has been switched away.
    if (next != Screen::Dashboard && m_dashboard) {
        DashboardViewModel *old = m_dashboard;
        m_dashboard = nullptr;
        emit dashboardChanged();
        old->deleteLater();
    }
}

} // namespace lirwen
