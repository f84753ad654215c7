#include "shell/AppViewModel.h"

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "platform/UserDefaults.h"

namespace lirwen {

AppViewModel::AppViewModel(AuthenticationManager &auth, UserDefaults &defaults, ScreenModels models, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_defaults(defaults)
    , m_models(std::move(models))
{
    connect(&auth, &AuthenticationManager::isInitializingSessionChanged, this, &AppViewModel::update);
    connect(&auth, &AuthenticationManager::needsSignInChanged, this, &AppViewModel::update);
    AuthorizationManager::onboardingCompletedSetting.observe(defaults, this, [this] { update(); });
    update();
}

AppViewModel::~AppViewModel() = default;

void AppViewModel::update()
{
    Screen next = Screen::Onboarding;
    if (m_auth.isInitializingSession())
        next = Screen::Loading;
    else if (AuthorizationManager::onboardingCompletedSetting.read(m_defaults))
        next = m_auth.needsSignIn() ? Screen::SignIn : Screen::Dashboard;
    if (next == m_screen)
        return;
    m_screen = next;
    // The models of the screen left stay readable while the switch is told: the old view's
    // bindings read them until the view is deleted, which comes before theirs.
    const QList<QPointer<QObject>> previous { m_onboarding.data(), m_signIn.data() };
    if (next == Screen::Onboarding)
        m_onboarding = m_models.onboarding(this);
    if (next == Screen::SignIn)
        m_signIn = m_models.signIn(this);
    if (next == Screen::Dashboard) {
        m_dashboard = m_models.dashboard(this);
        m_accountSheet = m_models.accountSheet(m_dashboard);
        emit dashboardChanged();
    }
    emit screenChanged();
    if (next != Screen::Onboarding)
        m_onboarding = nullptr;
    if (next != Screen::SignIn)
        m_signIn = nullptr;
    for (const QPointer<QObject> &model : previous)
        if (model && model != m_onboarding && model != m_signIn)
            model->deleteLater();
    // The old dashboard goes once its view has been switched away.
    if (next != Screen::Dashboard && m_dashboard) {
        DashboardViewModel *old = m_dashboard;
        m_dashboard = nullptr;
        emit dashboardChanged();
        old->deleteLater();
    }
}

} // namespace lirwen
