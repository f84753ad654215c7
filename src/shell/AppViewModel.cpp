#include "shell/AppViewModel.h"

#include "account/AuthenticationManager.h"
#include "account/EmailAuthViewModel.h"
#include "platform/UserDefaults.h"

namespace lirwen {

AppViewModel::AppViewModel(
    AuthenticationManager &auth, UserDefaults &defaults, DashboardFactory makeDashboard, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_defaults(defaults)
    , m_makeDashboard(std::move(makeDashboard))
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
    if (next == Screen::Dashboard && m_makeDashboard) {
        m_dashboard = m_makeDashboard().release();
        m_dashboard->setParent(this);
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
