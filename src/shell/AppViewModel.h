#pragma once

#include "account/EmailAuthViewModel.h"
#include "ui/DashboardViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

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
    Q_PROPERTY(lirwen::EmailAuthViewModel *emailAuthViewModel READ emailAuthViewModel NOTIFY screenChanged)
    Q_PROPERTY(lirwen::DashboardViewModel *dashboard READ dashboard NOTIFY dashboardChanged)
public:
    enum class Screen { Loading, Onboarding, SignIn, Dashboard };
    Q_ENUM(Screen)
    static inline const QString onboardingCompletedKey = QStringLiteral("onboarding.completed");

    using DashboardFactory = std::function<std::unique_ptr<DashboardViewModel>()>;

    // Without a dashboard factory the dashboard screen has no model and shows a stand-in.
    AppViewModel(AuthenticationManager &auth, UserDefaults &defaults, DashboardFactory makeDashboard = {},
        QObject *parent = nullptr);
    ~AppViewModel() override;

    Screen screen() const { return m_screen; }
    // The sign-in screen's form, made afresh at each switch to it; null on the other screens.
    EmailAuthViewModel *emailAuthViewModel() const { return m_emailAuth; }
    // The dashboard's model, made afresh at each switch to it (told before the screen) and
    // dropped after each switch away from it; null on the other screens.
    DashboardViewModel *dashboard() const { return m_dashboard; }

signals:
    void screenChanged();
    void dashboardChanged();

private:
    void update();

    AuthenticationManager &m_auth;
    UserDefaults &m_defaults;
    Screen m_screen = Screen::Loading;
    QPointer<EmailAuthViewModel> m_emailAuth;
    DashboardFactory m_makeDashboard;
    QPointer<DashboardViewModel> m_dashboard;
};

} // namespace lirwen
