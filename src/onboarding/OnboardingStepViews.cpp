#include "onboarding/OnboardingStepViews.h"

#include "kit/CppOwned.h"

#include <QGuiApplication>

namespace lirwen {

OnboardingStepViews::OnboardingStepViews(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

PermissionsSetupViewModel *OnboardingStepViews::permissions(const QString &step, QObject *owner)
{
    auto *model = cppOwned(
        new PermissionsSetupViewModel(m_services.permissions, m_services.microphone, m_services.clock, step, owner));
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        model->watchActivation(application);
    return model;
}

MicrophoneSetupViewModel *OnboardingStepViews::microphone(QObject *owner)
{
    auto monitor = std::make_unique<MicrophoneInputLevelMonitor>(
        m_services.inputDevices, m_services.microphone, m_services.captureUnits, m_services.clock, m_services.center);
    return cppOwned(new MicrophoneSetupViewModel(m_services.inputDevices, std::move(monitor), m_services.clock, owner));
}

LanguageSettingsViewModel *OnboardingStepViews::languages(QObject *owner)
{
    return cppOwned(
        new LanguageSettingsViewModel(m_services.speechLanguages, m_services.locales, m_services.defaults, owner));
}

ShortcutSetupViewModel *OnboardingStepViews::shortcut(QObject *owner)
{
    return cppOwned(new ShortcutSetupViewModel(m_services.shortcutMonitor, m_services.shortcutViews, owner));
}

LearnViewModel *OnboardingStepViews::learn(const QString &step, QObject *owner)
{
    return cppOwned(new LearnViewModel(
        { m_services.globalShortcuts, m_services.history, m_services.defaults, m_services.userName,
            m_services.shortcutViews, m_services.resetLeavingOnboarding, m_services.setEmailDemoActive },
        step, owner));
}

} // namespace lirwen
