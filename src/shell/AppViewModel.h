#pragma once

#include "onboarding/AccountSheetViewModel.h"
#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/OnboardingStepViews.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/DashboardViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lirwen {

class AuthenticationManager;
class UserDefaults;

// Which screen fills the main window: loading while the stored session is restored, the
// onboarding until it was completed once, the sign-in when one is needed, else the dashboard.
class AppViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application and passed in as a required property")
    Q_PROPERTY(lirwen::AppViewModel::Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(lirwen::OnboardingViewModel *onboarding READ onboarding NOTIFY screenChanged)
    Q_PROPERTY(lirwen::AuthenticationViewModel *signIn READ signIn NOTIFY screenChanged)
    Q_PROPERTY(lirwen::DashboardViewModel *dashboard READ dashboard NOTIFY dashboardChanged)
    Q_PROPERTY(lirwen::OnboardingStepViews *onboardingSteps READ onboardingSteps CONSTANT)
    Q_PROPERTY(lirwen::AccountSheetViewModel *accountSheet READ accountSheet NOTIFY dashboardChanged)
public:
    enum class Screen { Loading, Onboarding, SignIn, Dashboard };
    Q_ENUM(Screen)

    // The onboarding flow, the sign-in screen and the dashboard, each made anew under the given
    // parent when its screen comes.
    struct ScreenModels {
        std::function<OnboardingViewModel *(QObject *parent)> onboarding;
        std::function<AuthenticationViewModel *(QObject *parent)> signIn;
        std::function<DashboardViewModel *(QObject *parent)> dashboard;
        // The onboarding's step screens.
        OnboardingStepViews &onboardingSteps;
        // The account sheet the dashboard presents, made with each dashboard under it.
        std::function<AccountSheetViewModel *(QObject *parent)> accountSheet;
    };

    AppViewModel(AuthenticationManager &auth, UserDefaults &defaults, ScreenModels models, QObject *parent = nullptr);
    ~AppViewModel() override;

    Screen screen() const { return m_screen; }
    OnboardingViewModel *onboarding() const { return m_onboarding; }
    AuthenticationViewModel *signIn() const { return m_signIn; }
    // The dashboard's model: told before the screen when made, dropped after the switch away.
    DashboardViewModel *dashboard() const { return m_dashboard; }
    OnboardingStepViews *onboardingSteps() const { return &m_models.onboardingSteps; }
    AccountSheetViewModel *accountSheet() const { return m_accountSheet; }

signals:
    void screenChanged();
    void dashboardChanged();
    // The desktop's quit key in the window: the program quits as its tray menu's Quit does.
    void quitRequested();

private:
    void update();

    AuthenticationManager &m_auth;
    UserDefaults &m_defaults;
    Screen m_screen = Screen::Loading;
    ScreenModels m_models;
    QPointer<OnboardingViewModel> m_onboarding;
    QPointer<AuthenticationViewModel> m_signIn;
    QPointer<DashboardViewModel> m_dashboard;
    QPointer<AccountSheetViewModel> m_accountSheet;
};

} // namespace lirwen
